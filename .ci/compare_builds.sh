#!/usr/bin/env bash
# Runs two builds of pakstat on the same boards and compares what they leave,
# byte for byte: exit status, screen transcript, standard error, the bytes
# sent to the printer and every file in the board directory (names and
# contents). Each log runs four ways: printing on and off, trimming on and off.
#
#   .ci/compare_builds.sh OLD NEW [WORKDIR]
#
# OLD and NEW are commands that run a pakstat binary, split on blanks, e.g.
#   .ci/compare_builds.sh build-old/pakstat build/pakstat
#   .ci/compare_builds.sh build/pakstat "qemu-aarch64 build-arm64/pakstat"
# Words naming an existing file are made absolute, as each run starts in its
# own board directory.
#
# The logs: realistic months from bench/gen_log.cpp (several seeds and sizes,
# LF and CR LF, with and without the following month, December to January, a
# full user table), the fuzz corpus, the sample board's log, and hostile logs
# from .ci/hostile_log.cpp. Everything is deterministic.
#
# Prints one line per difference and a last line "N runs, all same" (exit 0)
# or "N runs, K differ" (exit 1); 2 for a usage or set-up error.
#
# Environment: COMPARE_SIZE=small (a quick set, the largest logs left out) or
# full (default); JOBS (runs at once, default 4); COMPARE_TIMEOUT (seconds per
# run, default 300). WORKDIR (default a new directory under /tmp) keeps every
# run's files; the default one is removed when all runs are the same.
#
# The one thing not compared as it is: the number in the "ELAPSED TIME ...
# MINUTES" row of the transcript, which measures the run and so differs from
# run to run of the same build. That row is compared with its number masked.
set -euo pipefail

if (($# < 2 || $# > 3)); then
  sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2
  exit 2
fi

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SIZE=${COMPARE_SIZE:-full}
JOBS=${JOBS:-4}
TIMEOUT=${COMPARE_TIMEOUT:-300}
case $SIZE in small | full) ;; *)
  echo "COMPARE_SIZE must be small or full" >&2
  exit 2
  ;;
esac

# A command as words, each naming an existing file made absolute.
absolute_words() {
  local -a words out=()
  read -ra words <<< "$1"
  local w
  for w in "${words[@]}"; do
    if [[ $w == */* && -e $w ]]; then w=$(cd "$(dirname "$w")" && pwd)/$(basename "$w"); fi
    out+=("$w")
  done
  # Two missing programs would fail alike and so compare the same.
  if ((${#out[@]})) && ! command -v "${out[0]}" > /dev/null; then
    echo "not a program: ${out[0]}" >&2
    return 1
  fi
  printf '%s\n' "${out[@]}"
}
old_words=$(absolute_words "$1") || exit 2
new_words=$(absolute_words "$2") || exit 2
mapfile -t OLD <<< "$old_words"
mapfile -t NEW <<< "$new_words"
[[ -n ${OLD[0]} && -n ${NEW[0]} ]] || {
  echo "empty command" >&2
  exit 2
}

KEEP_WORK=1
if (($# == 3)); then
  WORK=$3
  mkdir -p "$WORK"
  WORK=$(cd "$WORK" && pwd)
  rm -rf "${WORK:?}/logs" "${WORK:?}/runs" "${WORK:?}/bin" "${WORK:?}/tmp"
else
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/pakstat-compare.XXXXXX")
  KEEP_WORK=0
fi
mkdir -p "$WORK/logs" "$WORK/runs" "$WORK/bin" "$WORK/tmp"

# --- tools: the generators and the stand-ins for the print spooler ---------
g++ -std=c++20 -O2 -o "$WORK/bin/gen_log" "$ROOT/bench/gen_log.cpp"
g++ -std=c++20 -O2 -o "$WORK/bin/hostile_log" "$ROOT/.ci/hostile_log.cpp"

# lp: appends the job to "printer" beside the board directory (the run's
# working directory) and takes any option.
cat > "$WORK/bin/lp" << 'EOF'
#!/bin/sh
while [ $# -gt 0 ]; do
  case $1 in
    -[odtnPqH]) shift 2 ;;
    *) shift ;;
  esac
done
cat >> ../printer
EOF
cat > "$WORK/bin/lpstat" << 'EOF'
#!/bin/sh
echo "system default destination: stand-in"
EOF
chmod +x "$WORK/bin/lp" "$WORK/bin/lpstat"

# --- the logs ----------------------------------------------------------------
L=$WORK/logs
gen() { # NAME ARGS...: a month from the bench generator
  local name=$1
  shift
  "$WORK/bin/gen_log" "$@" > "$L/$name"
}
gen real-500-lf --lines 500 --seed 1
gen real-500-crlf --lines 500 --seed 2 --crlf
gen real-5k-next --lines 5000 --seed 3 --crlf --next-month 50
gen real-20k-lf-next --lines 20000 --seed 4 --next-month 100
gen real-dec-jan --lines 3000 --seed 5 --crlf --month 12 --next-month 30
gen real-dec-jan-99 --lines 1000 --seed 6 --year 99 --month 12 --next-month 10
gen real-feb-lf --lines 8000 --seed 7 --month 2 --year 28
gen real-users-320 --lines 6000 --seed 8 --crlf --users 320 --next-month 20
gen real-users-400 --lines 30000 --seed 9 --crlf --users 400
if [[ $SIZE == full ]]; then
  gen real-200k --lines 200000 --seed 10 --crlf --next-month 1000
  gen real-100k-lf --lines 100000 --seed 11 --users 60
fi

for f in "$ROOT"/fuzz/corpus/*; do # the fuzzer's first byte chooses its run
  tail -c +2 "$f" > "$L/corpus-$(basename "$f")"
done
cp "$ROOT/demo/board/LOG.BB" "$L/demo"

ends=(crlf lf mixed)
i=0
for form in $("$WORK/bin/hostile_log" --list); do
  "$WORK/bin/hostile_log" "$form" 1 "${ends[i % 3]}" > "$L/hostile-$form"
  i=$((i + 1))
done
for seed in 2 3 4; do
  "$WORK/bin/hostile_log" mutations "$seed" "${ends[seed % 3]}" > "$L/hostile-mutations-$seed"
  "$WORK/bin/hostile_log" mixed "$seed" "${ends[(seed + 1) % 3]}" > "$L/hostile-mixed-$seed"
done
if [[ $SIZE == full ]]; then
  for seed in 5 6 7 8; do
    "$WORK/bin/hostile_log" mutations "$seed" mixed > "$L/hostile-mutations-$seed"
  done
fi

# --- the runs ----------------------------------------------------------------
# Modes: printing (print | noprint) and trimming (trim | keep).
MODES=(print-keep print-trim noprint-keep noprint-trim)

settings() { # MODE: PAKSTAT.DAT with CR LF line ends
  local remove=" 0 " printer=" 1 "
  [[ $1 == *-trim ]] && remove="-1 "
  [[ $1 == print-* ]] && printer=" 0 "
  printf 'QX0BBS\r\nLOG.BB\r\n%s\r\n%s\r\n' "$remove" "$printer"
}

run_one() { # DIR LOG MODE CMD...: one run in a fresh DIR/board
  local dir=$1 log=$2 mode=$3
  shift 3
  mkdir -p "$dir/board"
  cp "$log" "$dir/board/LOG.BB"
  settings "$mode" > "$dir/board/PAKSTAT.DAT"
  : > "$dir/printer"
  local status=0
  (cd "$dir/board" && env -i PATH="$WORK/bin:$PATH" HOME="$dir" LC_ALL=C TERM=dumb \
    LPDEST=stand-in PRINTER=stand-in TMPDIR="$WORK/tmp" \
    timeout "$TIMEOUT" "$@" < /dev/null > ../transcript 2> ../stderr) || status=$?
  echo "$status" > "$dir/status"
}

# The transcript with the measured elapsed time masked.
masked() { sed -E 's/^( *ELAPSED TIME) [^ ]+ (MINUTES)$/\1 # \2/' "$1"; }

compare_case() { # NAME MODE: both runs, then one line per difference
  local name=$1 mode=$2 d=$WORK/runs/$1/$2
  run_one "$d/old" "$L/$name" "$mode" "${OLD[@]}"
  run_one "$d/new" "$L/$name" "$mode" "${NEW[@]}"
  local diffs=$d/differences
  : > "$diffs"
  cmp -s "$d/old/status" "$d/new/status" ||
    echo "$name $mode: exit status $(cat "$d/old/status") vs $(cat "$d/new/status")" >> "$diffs"
  cmp -s "$d/old/transcript" "$d/new/transcript" ||
    cmp -s <(masked "$d/old/transcript") <(masked "$d/new/transcript") ||
    echo "$name $mode: transcript differs" >> "$diffs"
  local what
  for what in stderr printer; do
    cmp -s "$d/old/$what" "$d/new/$what" || echo "$name $mode: $what differs" >> "$diffs"
  done
  local names_old names_new
  names_old=$(cd "$d/old/board" && find . -mindepth 1 | LC_ALL=C sort)
  names_new=$(cd "$d/new/board" && find . -mindepth 1 | LC_ALL=C sort)
  if [[ $names_old != "$names_new" ]]; then
    echo "$name $mode: board files differ: [$(tr "\n" " " <<< "$names_old")] vs [$(tr "\n" " " <<< "$names_new")]" >> "$diffs"
  fi
  local f
  while IFS= read -r f; do
    [[ -f $d/old/board/$f && -f $d/new/board/$f ]] || continue
    cmp -s "$d/old/board/$f" "$d/new/board/$f" || echo "$name $mode: file ${f#./} differs" >> "$diffs"
  done <<< "$names_old"
  cat "$diffs"
  touch "$d/compared"
}

cases=()
for log in "$L"/*; do
  for mode in "${MODES[@]}"; do
    cases+=("$(basename "$log") $mode")
  done
done

running=0
for c in "${cases[@]}"; do
  read -r name mode <<< "$c"
  compare_case "$name" "$mode" &
  running=$((running + 1))
  if ((running >= JOBS)); then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

differ=0
for c in "${cases[@]}"; do
  read -r name mode <<< "$c"
  d=$WORK/runs/$name/$mode
  if [[ ! -f $d/compared ]]; then
    echo "$name $mode: the comparison did not finish"
    differ=$((differ + 1))
  elif [[ -s $d/differences ]]; then
    differ=$((differ + 1))
  fi
done
logs=$(find "$L" -type f | wc -l)
kept=" (runs kept in $WORK/runs)"
((differ || KEEP_WORK)) || kept=""
echo "$logs logs, ${#MODES[@]} modes each, two runs per case$kept"
if ((differ == 0)); then
  echo "${#cases[@]} runs, all same"
  ((KEEP_WORK)) || rm -rf "$WORK"
  exit 0
fi
echo "${#cases[@]} runs, $differ differ"
exit 1
