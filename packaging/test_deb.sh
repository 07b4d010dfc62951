#!/usr/bin/env bash
# Installs the package, checks what an operator relies on, and removes it
# again: `pakstat --version`, `man pakstat`, the installed units accepted by
# systemd-analyze, and the packaged program's runs the same, byte for byte, as
# those of REFERENCE (the tested build) on the logs of .ci/compare_builds.sh.
#
#   packaging/test_deb.sh DEB REFERENCE_BINARY          (as root)
#
# A pakstat package already installed on this machine is left alone: the
# test is then skipped.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
deb=$1 reference=$2
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
((EUID == 0)) || {
  echo "not root: the package was not installed"
  exit 0
}
status() { dpkg-query -W -f '${Status}' pakstat 2> /dev/null || true; }
if [[ $(status) == *" installed" ]]; then
  echo "pakstat is installed on this machine already: the package was not tried"
  exit 0
fi
version=$(dpkg-deb -f "$deb" Version)

dpkg -i "$deb"
trap 'dpkg -r pakstat > /dev/null 2>&1 || true' EXIT
mapfile -t files < <(dpkg-query -L pakstat | while read -r f; do [[ -d $f ]] || echo "$f"; done)

[[ $(command -v pakstat) == /usr/bin/pakstat ]] || fail "pakstat is not /usr/bin/pakstat"
[[ $(pakstat --version) == *"$version"* ]] || fail "pakstat --version: $(pakstat --version)"
man -P cat pakstat 2> /dev/null | grep -q 'packet-radio bulletin board' || fail "man pakstat"
[[ -f /usr/share/doc/pakstat/copyright && -f /usr/share/doc/pakstat/README.md ]] ||
  fail "README and copyright not in /usr/share/doc/pakstat"
for unit in /lib/systemd/system/pakstat@.service /lib/systemd/system/pakstat@.timer; do
  [[ -f $unit ]] || fail "$unit missing"
done
grep -qx 'ExecStart=/usr/bin/pakstat' /lib/systemd/system/pakstat@.service ||
  fail "the service does not start /usr/bin/pakstat"
if command -v systemd-analyze > /dev/null; then
  systemd-analyze verify /lib/systemd/system/pakstat@.service /lib/systemd/system/pakstat@.timer ||
    fail "systemd-analyze verify of the installed units"
fi
JOBS=${JOBS:-4} "$ROOT/.ci/compare_builds.sh" "$reference" /usr/bin/pakstat ||
  fail "the packaged program's runs differ from the tested build's"

dpkg -r pakstat
trap - EXIT
for f in "${files[@]}"; do
  [[ ! -e $f ]] || fail "$f left after dpkg -r"
done
[[ $(status) != *" installed" ]] || fail "still installed after dpkg -r"
[[ -z $(status) ]] || dpkg -P pakstat > /dev/null
echo "package $version: installed, checked, removed (${#files[@]} files)"
