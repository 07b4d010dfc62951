#!/usr/bin/env bash
# CPU time of the analysis on one core, against `wc -l` and an awk script on
# the same log, run in turn (A B A B ...) so that a drift of the machine
# touches both; the ratio is the median of the pairs' ratios. Also: CPU time
# against wall time without pinning, peak memory, and what trimming adds to a
# run against `cp` and `sync` of the same log. Nothing is asserted.
#
#   bench/cpu_bench.sh                     # about two minutes
#   RUNS=7 LINES=1000000 bench/cpu_bench.sh
#
# Settings (environment): WORK (scratch, default /tmp/pakstat-cpu-bench;
# about 1.2 GB), BUILD (default build-bench), RUNS (pairs, default 21), CPU
# (the core to pin to, default the last one), LINES (default "1000000
# 10000000").
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${BUILD:-$ROOT/build-bench}
WORK=${WORK:-/tmp/pakstat-cpu-bench}
RUNS=${RUNS:-21}
CPU=${CPU:-$(($(nproc) - 1))}
LINES=${LINES:-"1000000 10000000"}
PAKSTAT=$BUILD/pakstat
GEN=$BUILD/bench/gen_log
TIME=$BUILD/bench/cpu_time
AWK=$(command -v mawk || command -v awk)
export LC_ALL=C
mkdir -p "$WORK"

cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF > /dev/null
cmake --build "$BUILD" --target pakstat -j "$(nproc)" > /dev/null
mkdir -p "$BUILD/bench"
g++ -std=c++20 -O2 -Wall -Wextra -Wpedantic -o "$GEN" "$ROOT/bench/gen_log.cpp"
g++ -std=c++20 -O2 -Wall -Wextra -Wpedantic -o "$TIME" "$ROOT/bench/cpu_time.cpp"

# board DIR LINES MIX REMOVE: the month of LINES lines (MIX usual or heavy),
# 1000 lines of the next month, CR LF line ends as the board writes them.
board() {
  local dir=$1 lines=$2 mix=$3 remove=$4 log=$WORK/log-$2-$3.BB
  if [[ ! -f $log ]]; then
    local heavy=()
    [[ $mix == heavy ]] && heavy=(--heavy)
    "$GEN" --lines "$lines" --next-month 1000 --seed 1 --crlf "${heavy[@]}" > "$log"
  fi
  rm -rf "$dir"
  mkdir -p "$dir"
  cp "$log" "$dir/LOG.BB"
  printf 'QX0BBS\r\nLOG.BB\r\n%s\r\n 1 \r\n' "$remove" > "$dir/PAKSTAT.DAT"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# pair NAME DIR "A" "B": A and B (commands run in DIR, output to /dev/null)
# in turn on one core; prints the medians of their CPU times and of A / B.
pair() {
  local name=$1 dir=$2 a=$3 b=$4 ta tb
  : > "$WORK/pairs"
  for ((k = 0; k <= RUNS; k++)); do # the first pair warms up
    # shellcheck disable=SC2086
    ta=$(taskset -c "$CPU" "$TIME" -d "$dir" -i /dev/null -o /dev/null -- $a | cut -d' ' -f1)
    # shellcheck disable=SC2086
    tb=$(taskset -c "$CPU" "$TIME" -d "$dir" -i /dev/null -o /dev/null -- $b | cut -d' ' -f1)
    ((k == 0)) || echo "$ta $tb" >> "$WORK/pairs"
  done
  printf '%-34s %8.1f ms %8.1f ms   ratio %.2f\n' "$name" \
    "$(cut -d' ' -f1 "$WORK/pairs" | median | awk '{ print $1 * 1000 }')" \
    "$(cut -d' ' -f2 "$WORK/pairs" | median | awk '{ print $1 * 1000 }')" \
    "$(awk '{ print ($2 > 0 ? $1 / $2 : 0) }' "$WORK/pairs" | median)"
}

echo "pinned to CPU $CPU, $RUNS pairs each; CPU time = user + system"
printf '%-34s %11s %11s\n' "" "A" "B"
for lines in $LINES; do
  for mix in usual heavy; do
    board "$WORK/a" "$lines" "$mix" " 0 "
    pair "pakstat / wc -l, $mix $lines" "$WORK/a" "$PAKSTAT" "wc -l LOG.BB"
  done
done
board "$WORK/a" 1000000 usual " 0 "
pair "awk / pakstat, usual 1000000" "$WORK/a" \
  "$AWK -f $ROOT/bench/connects_by_hour.awk LOG.BB" "$PAKSTAT"

echo
echo "not pinned: CPU time / wall time of the analysis (median of $RUNS)"
for mix in usual heavy; do
  board "$WORK/a" 1000000 "$mix" " 0 "
  for ((k = 0; k < RUNS; k++)); do
    "$TIME" -d "$WORK/a" -i /dev/null -o /dev/null -- "$PAKSTAT" | awk '{ print $1 / $2 }'
  done | median | xargs printf '  %-8s 1000000 lines: %.3f\n' "$mix"
done

echo
echo "peak resident memory of the analysis (kB)"
for lines in 10000 10000000; do
  board "$WORK/a" "$lines" usual " 0 "
  printf '  %9d lines: %s\n' "$lines" \
    "$("$TIME" -d "$WORK/a" -i /dev/null -o /dev/null -- "$PAKSTAT" | cut -d' ' -f3)"
done

echo
echo "trimming: wall time of a trimming run less an analysis run, against cp and sync"
for lines in $LINES; do
  : > "$WORK/trim"
  for ((k = 0; k <= RUNS / 3; k++)); do
    board "$WORK/t" "$lines" usual "-1 "
    trim=$("$TIME" -d "$WORK/t" -i /dev/null -o /dev/null -- "$PAKSTAT" | cut -d' ' -f2)
    board "$WORK/a" "$lines" usual " 0 "
    analysis=$("$TIME" -d "$WORK/a" -i /dev/null -o /dev/null -- "$PAKSTAT" | cut -d' ' -f2)
    rm -f "$WORK/a/copy"
    copy=$("$TIME" -d "$WORK/a" -- sh -c 'cp LOG.BB copy && sync copy' | cut -d' ' -f2)
    ((k == 0)) || echo "$trim $analysis $copy" >> "$WORK/trim"
  done
  awk '{ print ($1 - $2) / $3 }' "$WORK/trim" | median |
    xargs printf '  %8d lines: (trimming - analysis) / (cp + sync) = %.2f' "$lines"
  awk '{ print $3 * 1000 }' "$WORK/trim" | median | xargs printf ' (cp + sync %.1f ms)\n'
done
