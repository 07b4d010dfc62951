#!/usr/bin/env bash
# Makes the README's pictures of the sample board's month page as the
# headless browser draws it: demo/month-page.png (light), month-page-dark.png
# (the dark scheme) and month-page-phone.png (400 px wide). Run from anywhere
# after `make run` or `make build`.
set -euo pipefail
cd "$(dirname "$0")/.."
board=build/screenshot-board
rm -rf "$board"
cp -r demo/board "$board"
(cd "$board" && TERM=dumb ../pakstat --html --html-dir www --keep --no-print < /dev/null > /dev/null)
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
sandbox=()
[ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)
# shot FILE WIDTH HEIGHT [OPTION...]
shot() {
  local file=$1 width=$2 height=$3
  shift 3
  chromium --headless "${sandbox[@]}" --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$profile" --hide-scrollbars --force-prefers-reduced-motion "$@" \
    --window-size="$width,$height" --screenshot="$PWD/demo/$file" \
    "file://$PWD/$board/www/PAKSTAT.611.html" 2> /dev/null
  echo "demo/$file written"
}
shot month-page.png 1100 1500
shot month-page-dark.png 1100 1500 --force-dark-mode
shot month-page-phone.png 400 1400
