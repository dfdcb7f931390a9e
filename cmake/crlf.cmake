# Writes IN to OUT with CR LF line ends, as Notepad and the DOS tools of a
# board's machine expect text: cmake -DIN=... -DOUT=... -P crlf.cmake
file(READ ${IN} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
