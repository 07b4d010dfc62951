#!/usr/bin/env bash
# Benchmarks of pakstat on generated months of 1 and 10 million lines:
#   - analysis (printing suppressed, nothing removed, output not a terminal)
#     against `wc -l` and a plain awk script, on the same file in one run;
#   - trimming (the month removed, a fresh copy of the board each run)
#     against `cp` of the same log;
#   - peak memory for 10 thousand and 10 million lines;
#   - screen frames of a 1 million line run on an 80 x 25 pseudo-terminal.
# Everything it writes goes under $WORK, never into the repository.
#
#   bench/run_bench.sh                 # the whole set
#   RUNS=3 SIZES=1000000 bench/run_bench.sh
#
# Settings (environment): WORK (scratch, default /tmp/pakstat-bench), BUILD
# (build directory, default build-bench), RUNS (timed runs, default 10),
# WARMUP (default 2), SIZES (default "1000000 10000000"), NO_INSTALL=1 (do
# not apt-get hyperfine, time or strace when missing), NO_HYPERFINE=1 (time
# with the plain loop even when hyperfine is there).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${BUILD:-$ROOT/build-bench}
WORK=${WORK:-/tmp/pakstat-bench}
RUNS=${RUNS:-10}
WARMUP=${WARMUP:-2}
SIZES=${SIZES:-"1000000 10000000"}
NEXT_MONTH=1000 # lines of the following month, which trimming keeps
PAKSTAT=$BUILD/pakstat
GEN=$BUILD/bench/gen_log
AWK_SCRIPT=$ROOT/bench/connects_by_hour.awk
export LC_ALL=C # awk and wc on bytes, as pakstat reads them

say() { printf '\n== %s\n' "$*"; }

# --- tools -----------------------------------------------------------------
install_missing() {
  local missing=()
  command -v hyperfine > /dev/null || missing+=(hyperfine)
  [[ -x /usr/bin/time ]] || missing+=(time)
  command -v strace > /dev/null || missing+=(strace)
  ((${#missing[@]})) || return 0
  if [[ ${NO_INSTALL:-} == 1 ]] || ! command -v apt-get > /dev/null; then
    echo "not installed: ${missing[*]} (falling back where possible)"
    return 0
  fi
  local sudo=()
  ((EUID == 0)) || sudo=(sudo)
  echo "installing ${missing[*]}"
  "${sudo[@]}" apt-get install -y "${missing[@]}" > "$WORK/apt.log" 2>&1 ||
    echo "apt-get failed (see $WORK/apt.log); falling back where possible"
}

# --- build -----------------------------------------------------------------
build() {
  if [[ ! -f $BUILD/CMakeCache.txt ]]; then
    cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release > /dev/null
  fi
  cmake --build "$BUILD" --target pakstat -j "$(nproc)" > /dev/null
  mkdir -p "$BUILD/bench"
  g++ -std=c++20 -O2 -Wall -Wextra -Wpedantic -o "$GEN" "$ROOT/bench/gen_log.cpp"
}

# --- boards ----------------------------------------------------------------
# board DIR LINES REMOVE_FLAG: a board whose log is the month of LINES lines.
board() {
  local dir=$1 lines=$2 remove=$3
  mkdir -p "$dir"
  if [[ ! -f $WORK/log-$lines.BB ]]; then
    # The board ends its lines with CR LF, as every text file the program reads.
    "$GEN" --lines "$lines" --next-month "$NEXT_MONTH" --seed 1 --crlf > "$WORK/log-$lines.BB"
  fi
  cp "$WORK/log-$lines.BB" "$dir/LOG.BB"
  printf 'QX0BBS\r\nLOG.BB\r\n%s\r\n 1 \r\n' "$remove" > "$dir/PAKSTAT.DAT"
}

# --- timing ----------------------------------------------------------------
# Results are lines "name<TAB>mean<TAB>stddev<TAB>min" (seconds) in $RESULTS.
RESULTS=$WORK/results.tsv

# timed NAME... : runs hyperfine (or the fallback loop) on pairs of
# "prepare|command" given after the names, and appends to $RESULTS.
timed() {
  local -a names=() preps=() cmds=()
  while (($#)); do
    names+=("$1")
    preps+=("$2")
    cmds+=("$3")
    shift 3
  done
  if [[ ${NO_HYPERFINE:-} != 1 ]] && command -v hyperfine > /dev/null; then
    local json=$WORK/hyperfine-$$.json args=()
    for i in "${!names[@]}"; do
      args+=(--command-name "${names[$i]}" --prepare "${preps[$i]:-true}")
    done
    hyperfine --warmup "$WARMUP" --runs "$RUNS" --style basic --export-json "$json" \
      "${args[@]}" "${cmds[@]}"
    python3 - "$json" >> "$RESULTS" << 'EOF'
import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    print("%s\t%.6f\t%.6f\t%.6f" % (r["command"], r["mean"], r["stddev"] or 0, r["min"]))
EOF
  else
    for i in "${!names[@]}"; do
      local -a times=()
      for ((k = 0; k < WARMUP + RUNS; k++)); do
        bash -c "${preps[$i]:-true}"
        local s e
        s=$(date +%s%N)
        bash -c "${cmds[$i]}" > /dev/null
        e=$(date +%s%N)
        ((k < WARMUP)) || times+=($((e - s)))
      done
      printf '%s\n' "${times[@]}" | awk -v name="${names[$i]}" '
        { x[NR] = $1 / 1e9; s += x[NR]; if (NR == 1 || x[NR] < m) m = x[NR] }
        END { mean = s / NR; for (i = 1; i <= NR; i++) v += (x[i] - mean) ^ 2
              printf "%s\t%.6f\t%.6f\t%.6f\n", name, mean, sqrt(v / (NR > 1 ? NR - 1 : 1)), m }
      ' | tee -a "$RESULTS"
    done
  fi
}

mean_of() { awk -F '\t' -v n="$1" '$1 == n { print $2 }' "$RESULTS" | tail -1; }
ratio() { awk -v a="$(mean_of "$1")" -v b="$(mean_of "$2")" 'BEGIN { printf "%.2f", a / b }'; }
row() { printf '  %-30s %8s   %s\n' "$@"; }
# trim_part LINES BASELINE: the time trimming adds to the analysis, over BASELINE.
trim_part() {
  awk -v t="$(mean_of "trim-$1")" -v p="$(mean_of "pakstat-$1")" -v c="$(mean_of "$2")" \
    'BEGIN { printf "%.2f", (t - p) / c }'
}

# --- memory and frames -----------------------------------------------------
peak_rss_kb() { # DIR: the maximum resident set size of one run in DIR, in kB
  local out=$WORK/time-$$.txt
  (cd "$1" && /usr/bin/time -v -o "$out" "$PAKSTAT" < /dev/null > /dev/null)
  awk -F ': ' '/Maximum resident set size/ { print $2 }' "$out"
}

# frames DIR: runs pakstat in DIR on an 80 x 25 pseudo-terminal. Each frame
# the renderer draws is one write() to the terminal, so with strace the
# frames are the writes on descriptor 1 less the final hand-back; the bytes
# also give the cursor moves to row 25 (the progress counter's row), about
# one per frame of the reading loop.
frames() {
  local dir=$1 bytes=$WORK/terminal.bin trace=$WORK/terminal.strace
  local -a tracer=()
  if command -v strace > /dev/null && strace -o /dev/null true 2> /dev/null; then
    tracer=(strace -e trace=write -o "$trace")
  fi
  rm -f "$trace"
  local start end
  start=$(date +%s%N)
  python3 "$ROOT/bench/pty_run.py" --cols 80 --rows 25 --out "$bytes" -- \
    "${tracer[@]}" sh -c "cd '$dir' && exec '$PAKSTAT'"
  end=$(date +%s%N)
  FRAME_SECONDS=$(awk -v ns=$((end - start)) 'BEGIN { printf "%.2f", ns / 1e9 }')
  FRAME_BYTES=$(wc -c < "$bytes")
  FRAME_ROW25=$(grep -ao $'\e\\[25;[0-9]*H' "$bytes" | wc -l)
  if [[ -f $trace ]]; then
    FRAME_WRITES=$(($(grep -c '^write(1,' "$trace") - 1))
  else
    FRAME_WRITES="n/a (no strace)"
  fi
}

# --- the run -----------------------------------------------------------------
main() {
  mkdir -p "$WORK"
  install_missing
  build
  : > "$RESULTS"
  rm -f "$WORK"/log-*.BB # regenerated, so a changed generator takes effect

  for n in $SIZES; do
    local b=$WORK/board-$n t=$WORK/trim-$n
    board "$b" "$n" " 0 "
    board "$t.template" "$n" "-1 "
    say "analysis of $n lines: pakstat, wc -l, awk ($(readlink -f "$(command -v awk)"))"
    timed "pakstat-$n" "" "cd '$b' && '$PAKSTAT' < /dev/null > /dev/null" \
      "wc-$n" "" "wc -l '$b/LOG.BB'" \
      "awk-$n" "" "awk -f '$AWK_SCRIPT' '$b/LOG.BB'"
    say "trimming of $n lines: pakstat with remove flag -1, cp, cp and fsync"
    # The program makes its files durable (fsync) before it renames or
    # deletes; "cp+sync" is the fairer baseline for that part.
    timed "trim-$n" "rm -rf '$t' && cp -r '$t.template' '$t'" \
      "cd '$t' && '$PAKSTAT' < /dev/null > /dev/null" \
      "cp-$n" "rm -f '$WORK/copy.BB'" "cp '$b/LOG.BB' '$WORK/copy.BB'" \
      "cpsync-$n" "rm -f '$WORK/copy.BB'" "cp '$b/LOG.BB' '$WORK/copy.BB' && sync '$WORK/copy.BB'"
    # The trimmed run must have done its job, or its time means nothing.
    [[ -f $t/LOG.BAK && $(wc -l < "$t/LOG.BB") == "$NEXT_MONTH" ]] ||
      { echo "trimming did not leave the expected files in $t" >&2; exit 1; }
  done

  local mem_small="n/a" mem_big="n/a" mem_trim="n/a"
  if [[ -x /usr/bin/time ]]; then
    say "peak memory"
    board "$WORK/mem-10k" 10000 " 0 "
    board "$WORK/mem-10m" 10000000 " 0 "
    board "$WORK/mem-trim-10m" 10000000 "-1 "
    mem_small=$(peak_rss_kb "$WORK/mem-10k")
    mem_big=$(peak_rss_kb "$WORK/mem-10m")
    mem_trim=$(peak_rss_kb "$WORK/mem-trim-10m")
  fi

  say "screen frames of a 1000000 line run on a terminal"
  board "$WORK/frames-1m" 1000000 " 0 "
  frames "$WORK/frames-1m"

  summary | tee "$WORK/summary.txt"
}

summary() {
  say "summary ($(nproc) CPUs, $(awk -F ': ' '/model name/ { print $2; exit }' /proc/cpuinfo)," \
    "load average $(cut -d ' ' -f 1-3 /proc/loadavg))"
  printf '%-18s %10s %10s %10s\n' name mean_s stddev_s min_s
  awk -F '\t' '{ printf "%-18s %10s %10s %10s\n", $1, $2, $3, $4 }' "$RESULTS"
  echo
  for n in $SIZES; do
    echo "$n lines (ratios of mean times)"
    row "pakstat / wc -l" "$(ratio "pakstat-$n" "wc-$n")" "target: at most 3"
    row "pakstat / awk" "$(ratio "pakstat-$n" "awk-$n")" "target: below 1"
    row "trim / cp" "$(ratio "trim-$n" "cp-$n")" "target: at most 2"
    row "trim / (cp+sync)" "$(ratio "trim-$n" "cpsync-$n")" ""
    row "(trim - pakstat) / cp" "$(trim_part "$n" "cp-$n")" ""
    row "(trim - pakstat) / (cp+sync)" "$(trim_part "$n" "cpsync-$n")" ""
  done
  echo "peak RSS: 10k lines ${mem_small} kB, 10M lines ${mem_big} kB, trimming 10M lines ${mem_trim} kB"
  if [[ $mem_small != n/a ]]; then
    echo "peak RSS 10M - 10k: $((mem_big - mem_small)) kB (target: within 1024 kB)"
  fi
  echo "terminal, 1M lines: ${FRAME_WRITES} frames, ${FRAME_ROW25} moves to row 25," \
    "${FRAME_BYTES} bytes, ${FRAME_SECONDS} s"
}

main "$@"
