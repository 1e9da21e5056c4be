#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The committed screenshot (desktop/screenshot.png, which the AppStream metainfo
# shows) must be what the real window shows now: a fresh one is made as
# desktop/screenshot.sh makes it and compared pixel for pixel, except the title
# strips, which show where the example files were. Skipped (77) without the X
# tools, or where the fonts differ from the ones the committed picture was made
# with (Noto Sans Mono in the panes, DejaVu Sans in the menu bar).
#   screenshot_test.sh PATH/TO/duoscan WORKDIR
set -euo pipefail
program=$1
work=$2
source_dir=$(realpath "$(dirname "$0")/../..")
committed=$source_dir/desktop/screenshot.png
for tool in compare convert fc-match; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "screenshot_test: $tool is missing (scripts/install-deps installs it)"
    exit 77
  fi
done
if ! fc-match monospace | grep -q '"Noto Sans Mono"' || ! fc-match sans-serif | grep -q '"DejaVu Sans"'; then
  echo "screenshot_test: other fonts than the committed screenshot's: $(fc-match monospace); $(fc-match sans-serif)"
  exit 77
fi

rm -rf "$work" && mkdir -p "$work"
"$source_dir/desktop/screenshot.sh" "$program" "$work/fresh.png"
size=$(identify -format '%wx%h' "$committed")
[ "$size" = 800x600 ] || { echo "screenshot_test: $committed is $size, not 800x600"; exit 1; }
# The title strips: rows 19 to 35, under the menu bar.
strips=(-fill black -draw 'rectangle 0,19 799,35')
convert "$committed" "${strips[@]}" "$work/committed-masked.png"
convert "$work/fresh.png" "${strips[@]}" "$work/fresh-masked.png"
differing=$(compare -metric AE "$work/committed-masked.png" "$work/fresh-masked.png" null: 2>&1 || true)
if [ "$differing" != 0 ]; then
  echo "screenshot_test: $differing pixels of $committed differ from the window now ($work/fresh.png);"
  echo "  scripts/screenshot makes it anew"
  exit 1
fi
echo "screenshot_test: $committed shows the window as it is"
