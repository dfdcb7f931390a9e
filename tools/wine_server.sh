#!/bin/sh
# Starts or stops the one wine server that the Windows tests share.
# start: keeps the server up until stopped, and starts wine's own background
# processes here, on /dev/null, so that no test's output pipe is held by them.
# stop: ends the server and those processes.
case "$1" in
  start)
    wineserver -p 2>/dev/null
    WINEDEBUG=-all wine cmd /c exit </dev/null >/dev/null 2>&1
    ;;
  stop)
    wineserver -k 2>/dev/null
    ;;
esac
exit 0
