#!/bin/bash
# Checks the schedule examples in a .deb without installing it: the service
# and timer pair as a sysop would copy it to /etc/systemd/system, verified by
# systemd-analyze against the unpacked package (its program and manual page)
# with the machine's own units, and every crontab line naming its programs
# by absolute path. Works as root, as CI runs it.
# Usage: check_schedule_examples.sh DEB
set -euo pipefail
deb=${1:?usage: $0 DEB}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
examples=$root/usr/share/doc/dayscan/examples
mkdir -p "$root/etc/systemd/system" "$root/usr/lib/systemd"
cp "$examples/dayscan.service" "$examples/dayscan.timer" "$root/etc/systemd/system/"
# The targets the units are ordered against (timers.target, sysinit.target)
# are the machine's.
cp -r /usr/lib/systemd/system "$root/usr/lib/systemd/"
# Documentation= is looked up with man, which finds the unpacked page here.
report=$(MANPATH=$root/usr/share/man systemd-analyze verify --root="$root" \
  dayscan.service dayscan.timer 2>&1) || { echo "systemd-analyze verify: $report"; exit 1; }
# A unit it reads with warnings still passes; a warning is a fault here.
[ -z "$report" ] || { echo "systemd-analyze verify: $report"; exit 1; }
grep -q '^ExecStart=/usr/bin/dayscan ' "$examples/dayscan.service"
grep -q '^StandardOutput=journal$' "$examples/dayscan.service"
# Every crontab line, in the example, the README and the manual pages: the
# fields after the five of the time name programs by absolute path, and
# send the errors to the log with the output (a line that writes no log is
# left alone), which must not be under /var/log, where the board's user
# may not write.
check_crontab_lines() {  # FILE
  local line rest program
  while IFS= read -r line; do
    rest=$(sed -E 's/^([^ ]+ +){5}//' <<<"$line")
    if grep -q '>>' <<<"$rest" && ! grep -q '2>&1' <<<"$rest"; then
      echo "$1: errors not sent to the log: $line"
      exit 1
    fi
    if grep -q '/var/log/' <<<"$rest"; then
      echo "$1: a log the board's user may not write: $line"
      exit 1
    fi
    for program in dayscan bbsview dayscan-example publish-today; do
      if grep -qE "(^|[;&|] *)$program( |$)" <<<"$rest"; then
        echo "$1: a program without its path: $line"
        exit 1
      fi
    done
  done < <(sed -E 's/^ +//' "$1" | grep -E '^[0-9*][^ ]* +([^ ]+ +){4}')
}
check_crontab_lines "$examples/dayscan.crontab"
check_crontab_lines "$root/usr/share/doc/dayscan/README.md"
grep -q ' /usr/bin/dayscan ' "$examples/dayscan.crontab"
for page in "$root"/usr/share/man/man1/*.1.gz; do
  zcat "$page" | sed 's/\\-/-/g' >"$root/page"
  check_crontab_lines "$root/page"
done
echo "schedule examples verified: dayscan.service, dayscan.timer, crontab lines"
