#!/usr/bin/env bash
# The systemd units: systemd-analyze accepts them, the timer falls on the first
# of every month, and one start of the service for a sample board (through
# run_unit.sh, as no systemd runs here) leaves the report a run by hand leaves,
# with the transcript in the journal; as root also under a User= drop-in.
#
#   unit_test.sh PAKSTAT_BINARY SOURCE_DIR      (exit 77: skipped)
set -euo pipefail
binary=$1 src=$2
here=$(cd "$(dirname "$0")" && pwd)

command -v systemd-escape > /dev/null || {
  echo "systemd-escape missing (package systemd): skipped"
  exit 77
}
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

tmp=$(mktemp -d "${TMPDIR:-/tmp}/pakstat-units.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
units=$tmp/units
mkdir -p "$units" "$tmp/man/man1"
sed "s|@BINDIR@|$(dirname "$binary")|" "$src/systemd/pakstat@.service.in" > "$units/pakstat@.service"
sed -i "s|/pakstat\$|/$(basename "$binary")|" "$units/pakstat@.service"
cp "$src/systemd/pakstat@.timer" "$units/"
cp "$src/man/pakstat.1" "$tmp/man/man1/"

# A board whose path needs escaping: a dash and a blank.
board="$tmp/boards/qx0-bbs main"
mkdir -p "$(dirname "$board")"
cp -r "$src/demo/board" "$board"
instance=$(systemd-escape --path "$board")
[[ $instance == *'\x2d'*'\x20'* ]] || fail "instance not escaped: $instance"

if command -v systemd-analyze > /dev/null; then
  (cd "$units" && MANPATH=$tmp/man systemd-analyze verify "pakstat@.service" "pakstat@.timer" \
    "pakstat@$instance.service" "pakstat@$instance.timer") ||
    fail "systemd-analyze verify"
  # Twelve elapses in a row, each the first of a month at 00:30.
  on_calendar=$(sed -n 's/^OnCalendar=//p' "$units/pakstat@.timer")
  elapses=$(systemd-analyze calendar --iterations 12 "$on_calendar" |
    sed -n 's/.*\(Next elapse\|Iter\. #[0-9]*\): *[A-Za-z]* //p')
  [[ $(grep -c '^[0-9]*-[0-9][0-9]-01 00:30:00' <<< "$elapses") == 12 ]] ||
    fail "the timer is not monthly on the first at 00:30: $elapses"
  months=$(cut -c 1-7 <<< "$elapses" | sort -u | wc -l)
  [[ $months == 12 ]] || fail "twelve elapses fall in $months months"
  grep -qx 'Persistent=true' "$units/pakstat@.timer" || fail "the timer is not persistent"
else
  echo "systemd-analyze missing: units not verified"
fi

# The same board run by hand, for what the service must leave.
cp -r "$src/demo/board" "$tmp/by-hand"
(cd "$tmp/by-hand" && "$binary" < /dev/null > ../by-hand.txt 2>&1)

"$here/run_unit.sh" "$instance" "$tmp/journal" "$units/pakstat@.service" ||
  fail "the service failed with status $?"
cmp "$board/PAKSTAT.611" "$tmp/by-hand/PAKSTAT.611" || fail "the report differs from a run by hand"
cmp "$tmp/journal" "$tmp/by-hand.txt" || fail "the journal differs from a run's transcript"
grep -q 'DONE\.' "$tmp/journal" || fail "no DONE. in the journal"

# The documented drop-in: the run as the board's user.
chmod 755 "$tmp"
if ((EUID == 0)) && id nobody > /dev/null 2>&1 &&
  setpriv --reuid=nobody --regid=nogroup --clear-groups test -x "$binary"; then
  rm "$board/PAKSTAT.611"
  chown -R nobody "$tmp/boards"
  printf '[Service]\nUser=nobody\n' > "$tmp/user.conf"
  "$here/run_unit.sh" "$instance" "$tmp/journal-user" "$units/pakstat@.service" "$tmp/user.conf" ||
    fail "the service as nobody failed"
  [[ $(stat -c %U "$board/PAKSTAT.611") == nobody ]] || fail "the report is not the user's"
  echo "the run as User=nobody left the report"
  cmp "$board/PAKSTAT.611" "$tmp/by-hand/PAKSTAT.611" || fail "the user's report differs"
fi
echo "units verified; the service left the report"
