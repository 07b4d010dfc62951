#!/usr/bin/env bash
# The README's crontab lines after an install into a scratch prefix, run as
# cron runs them: no environment but PATH=/usr/bin:/bin (and HOME), through
# sh. Then the README's install for a user: the units go where systemd reads
# a user's units, naming the program where it was installed.
#
#   cron_test.sh PAKSTAT_BINARY SOURCE_DIR
set -euo pipefail
binary=$1 src=$2

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

tmp=$(mktemp -d "${TMPDIR:-/tmp}/pakstat-cron.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
# What `make install` copies, with this build's program in place of $(BUILD)'s.
mkdir "$tmp/build"
cp "$binary" "$tmp/build/pakstat"
install_files() {
  make --no-print-directory -s -C "$src" install-files BUILD="$tmp/build" "$@" > /dev/null
}

# The crontab lines of the README: five time fields, then the command.
mapfile -t lines < <(grep -E '^    30 0 1 \* \* ' "$src/README.md" | sed 's/^    30 0 1 \* \* //')
((${#lines[@]} == 2)) || fail "the README has ${#lines[@]} crontab lines, not 2"
[[ ${lines[0]} == *' /usr/local/bin/pakstat '* ]] || fail "not the make install path: ${lines[0]}"
[[ ${lines[1]} == *' $HOME/.local/bin/pakstat '* ]] || fail "not the user path: ${lines[1]}"

home=$tmp/home
install_files PREFIX="$tmp/usr/local"
install_files PREFIX="$home/.local" SYSTEMD_UNIT_DIR="$home/.config/systemd/user"

n=0
for line in "${lines[@]}"; do
  n=$((n + 1))
  board=$tmp/board$n
  cp -r "$src/demo/board" "$board"
  # The board and the scratch prefix in place of /srv/bbs and /usr/local.
  command=${line//\/srv\/bbs/$board}
  command=${command//\/usr\/local/$tmp/usr/local}
  status=0
  env -i PATH=/usr/bin:/bin HOME="$home" sh -c "$command" > "$tmp/mail$n.txt" 2>&1 || status=$?
  ((status == 0)) || fail "'$line' ended with status $status: $(head -c 300 "$tmp/mail$n.txt")"
  grep -q 'DONE\.' "$tmp/mail$n.txt" || fail "no DONE. from '$line'"
  grep -q 'Log File Analysis for' "$board/PAKSTAT.611" || fail "no report from '$line'"
done

# The user install: units in ~/.config/systemd/user, the service starting
# the program under ~/.local.
units=$home/.config/systemd/user
[[ -f $units/pakstat@.service && -f $units/pakstat@.timer ]] || fail "no units in $units"
grep -qx "ExecStart=$home/.local/bin/pakstat" "$units/pakstat@.service" ||
  fail "the user's service does not start $home/.local/bin/pakstat"
[[ ! -e $home/.local/lib/systemd ]] || fail "units also went to ~/.local/lib/systemd"
grep -qF 'make install PREFIX=$HOME/.local SYSTEMD_UNIT_DIR=$HOME/.config/systemd/user' \
  "$src/README.md" || fail "the README does not give the user install"
echo "both crontab lines ran as cron runs them; the user's units are in $units"
