#!/bin/bash
# Times the program on logs that a log's writer shapes against it, on every
# core and on two, and shows its peak memory:
#   - a sparse node log of SPARSE_GIB GiB (default 100) with three records
#     of today at its end;
#   - a sparse node log of SCATTERED_TIB TiB (default 4) with about 36 KiB
#     of records scattered in it, every tenth and the last of today, and,
#     where strace is installed, the read calls it takes;
#   - NodeCount 1000 in a log directory of 20,000 other files, no log there;
#   - NodeCount 1000 beside 60,000 other files of 38-character names (more
#     than 1 MiB of names), no log there;
#   - 512 MiB of lines "------------------[MM/DD/YY" of today, and 512 MiB
#     of lines of today's stamp each below two separator lines.
#
#   bench/hostile_logs.sh PROGRAM [DIR]
#
# The boards are made below DIR (default /tmp/dayscan-hostile) and removed
# after. The program runs as under `yes | dayscan OUT`, so that every pause
# ends at once.
set -eu
program=$(realpath "$1")
base=${2:-/tmp/dayscan-hostile}
sparse_gib=${SPARSE_GIB:-100}
scattered_tib=${SCATTERED_TIB:-4}
today=$(date +%m/%d/%y)

board() {  # board DIR NODE_COUNT
  mkdir -p "$1/logs"
  for n in $(seq 1 18); do printf '<%d>\r\n' "$n"; done > "$1/Dayscan.Dat"
  printf 'first line\r\nsecond line\r\nlogs\\\r\n%s\r\nYES\r\nYES\r\n' "$2" > "$1/DAYSCAN.CFG"
}

repeat_to() {  # repeat_to FILE MIB TEXT: TEXT over and over, MIB MiB of it
  python3 -c '
import sys
text = sys.argv[3].encode().decode("unicode_escape").encode("latin-1")
block = text * ((1 << 16) // len(text) + 1)
with open(sys.argv[1], "wb") as f:
    for _ in range((int(sys.argv[2]) << 20) // len(block)):
        f.write(block)' "$@"
}

scatter_records() {  # scatter_records FILE TIB DATE: records at random places of a sparse file
  python3 -c '
import os, random, sys
path, size, today = sys.argv[1], int(sys.argv[2]) << 40, sys.argv[3]
count = 330  # about 36 KiB of records
chosen = random.Random(28)
places = sorted(chosen.randrange(0, size - 4096) for _ in range(count))
with open(path, "wb") as log:
    for n, place in enumerate(places):
        day = today if n % 10 == 0 or n == count - 1 else "01/01/20"
        os.pwrite(log.fileno(), ("------------------\r\n"
                                 f"14:05 CALLER{n:03} [1] - TOWN at 2400 on {day} 14:05:00\r\n"
                                 "14:09 Logged: 4 min, was online 4 min\r\n").encode(), place)
    os.truncate(log.fileno(), size)' "$@"
}

reads() {  # reads WHAT DIR: the read calls of one run, as strace counts them
  command -v strace >/dev/null || return 0
  (cd "$2" && yes | strace -f -c -e trace=read,pread64,lseek -o strace.txt "$program" OUT \
    >/dev/null || true)
  printf '%-52s %s\n' "$1" "$(awk '$NF ~ /^(read|pread64|lseek)$/ { printf "%s %s  ", $NF, $4 }' \
    "$2/strace.txt")"
}

measure() {  # measure WHAT DIR
  for cores in all 2; do
    local taskset=""
    [ "$cores" = 2 ] && taskset="taskset -c 0,1"
    (cd "$2" && yes | $taskset /usr/bin/time -f '%e %M' -o time.txt "$program" OUT >/dev/null ||
      true)
    read -r seconds kib < <(tail -1 "$2/time.txt")
    printf '%-52s %3s cores %7s s %7s KiB peak\n' "$1" "$cores" "$seconds" "$kib"
  done
}

rm -rf "$base"
mkdir -p "$base"
trap 'rm -rf "$base"' EXIT

board "$base/sparse" 1
record="------------------\r\n14:05 ANN [1] - TOWN at 2400 on $today 14:05:00\r\n14:09 Logged: 4 min, was on\r\n"
truncate -s "${sparse_gib}G" "$base/sparse/logs/ACTIVITY.001"
printf '%b' "$record$record$record" >> "$base/sparse/logs/ACTIVITY.001"
measure "sparse log of $sparse_gib GiB, three records at its end" "$base/sparse"

board "$base/scattered" 1
scatter_records "$base/scattered/logs/ACTIVITY.001" "$scattered_tib" "$today"
measure "sparse log of $scattered_tib TiB, 36 KiB of records scattered" "$base/scattered"
reads "  its calls (strace -c -f)" "$base/scattered"
rm -rf "$base/scattered"

board "$base/listing" 1000
(cd "$base/listing/logs" && seq -f 'upload%05g.zip' 1 20000 | xargs touch)
measure "NodeCount 1000, 20,000 other files, no log" "$base/listing"

board "$base/long-names" 1000
(cd "$base/long-names/logs" && seq -f 'upload-of-a-caller-%015g.zip' 1 60000 | xargs touch)
measure "NodeCount 1000, 60,000 files of 38-char names" "$base/long-names"

board "$base/dense" 1
repeat_to "$base/dense/logs/ACTIVITY.001" 512 "------------------[$today\\r\\n"
measure "512 MiB of separator lines holding today's stamp" "$base/dense"
repeat_to "$base/dense/logs/ACTIVITY.001" 512 \
  "------------------\\r\\n------------------\\r\\n14:05 x [$today\\r\\n"
measure "512 MiB of stamp lines below two separator lines" "$base/dense"
