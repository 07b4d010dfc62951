#!/usr/bin/env bash
# The month's page of a heavy month: its size, and how long the headless
# browser takes to build its DOM (`--dump-dom`), run after run. Nothing is
# asserted.
#
#   bench/page_bench.sh                 # 5M lines, 5 runs
#   LINES=1000000 RUNS=3 bench/page_bench.sh
#
# Settings (environment): WORK (scratch, default /tmp/pakstat-page-bench;
# about 200 MB), BUILD (default build-bench), LINES (default 5000000), RUNS
# (default 5).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${BUILD:-$ROOT/build-bench}
WORK=${WORK:-/tmp/pakstat-page-bench}
LINES=${LINES:-5000000}
RUNS=${RUNS:-5}
GEN=$BUILD/bench/gen_log

cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF > /dev/null
cmake --build "$BUILD" --target pakstat -j "$(nproc)" > /dev/null
mkdir -p "$BUILD/bench"
g++ -std=c++20 -O2 -Wall -Wextra -Wpedantic -o "$GEN" "$ROOT/bench/gen_log.cpp"

rm -rf "$WORK"
mkdir -p "$WORK/board"
"$GEN" --lines "$LINES" --next-month 1000 --seed 1 --crlf --heavy > "$WORK/board/LOG.BB"
printf 'QX0BBS\r\nLOG.BB\r\n 0 \r\n 1 \r\n' > "$WORK/board/PAKSTAT.DAT"
(cd "$WORK/board" && TERM=dumb "$BUILD/pakstat" --html --html-dir www --keep --no-print \
  < /dev/null > /dev/null)
page=$(ls "$WORK"/board/www/PAKSTAT.*.html | grep -v 'PAKSTAT.html$')
echo "page: $(basename "$page"), $(stat -c %s "$page") bytes;" \
  "data file: $(stat -c %s "${page%.html}.json") bytes"

sandbox=()
[ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)
for ((k = 0; k <= RUNS; k++)); do # the first run warms up
  profile=$(mktemp -d)
  start=$(date +%s.%N)
  chromium --headless "${sandbox[@]}" --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$profile" --dump-dom "file://$page" > "$WORK/dom.html" 2> /dev/null
  end=$(date +%s.%N)
  rm -rf "$profile"
  [ "$k" -gt 0 ] && awk -v k="$k" -v s="$start" -v e="$end" 'BEGIN { printf "dump-dom run %d: %.2f s\n", k, e - s }'
done
echo "DOM as dumped: $(stat -c %s "$WORK/dom.html") bytes"
