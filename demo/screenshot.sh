#!/usr/bin/env bash
# Makes demo/month-page.png: the sample board's month page as the headless
# browser draws it. Run from anywhere after `make run` or `make build`.
set -euo pipefail
cd "$(dirname "$0")/.."
board=build/screenshot-board
rm -rf "$board"
cp -r demo/board "$board"
(cd "$board" && TERM=dumb ../pakstat --html --keep --no-print < /dev/null > /dev/null)
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
sandbox=()
[ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)
chromium --headless "${sandbox[@]}" --disable-gpu --disable-quic --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --user-data-dir="$profile" --hide-scrollbars --force-prefers-reduced-motion \
  --window-size=1100,1500 --screenshot="$PWD/demo/month-page.png" \
  "file://$PWD/$board/PAKSTAT.611.html" 2> /dev/null
echo "demo/month-page.png written"
