#!/bin/sh
# Starts or stops the one wine server that the Windows tests share, in the
# wine prefix that WINEPREFIX names (the build tree's own).
# start: a fresh server that stays up until stopped, with wine's own
# background processes started here on /dev/null, so that they hold no
# test's output pipe.
# stop: ends the server and those processes.
case "$1" in
  start)
    wineserver -k 2>/dev/null
    wineserver -p 2>/dev/null
    WINEDEBUG=-all wine cmd /c exit </dev/null >/dev/null 2>&1
    ;;
  stop)
    wineserver -k 2>/dev/null
    ;;
esac
exit 0
