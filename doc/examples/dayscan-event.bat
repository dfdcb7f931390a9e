@ECHO OFF
REM Today's callers bulletin, for the board's event scheduler. Set the two
REM paths below: the board's directory, which holds Dayscan.Dat and
REM DAYSCAN.CFG, and the program where the .zip was unpacked (here into C:\).
REM /D changes the drive as well as the directory.
CD /D C:\WILDCAT\DAYSCAN
C:\dayscan-2.00-win64\bin\dayscan.exe C:\WILDCAT\DISP\TODAY
