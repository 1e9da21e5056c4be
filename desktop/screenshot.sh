#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the screenshot that the AppStream metainfo shows: the real window under
# Xvfb (the xcb platform, no window manager, so no frame), 800x600, on the two
# example files after Diff, with a pick on each side (cyan), so that every fill
# shows. Writes the window's pixels to OUT as PNG; exit status 77 when a tool is
# missing.
#   desktop/screenshot.sh PATH/TO/duoscan OUT.png
set -euo pipefail
program=$(realpath "$1")
out=$2
examples=$(realpath "$(dirname "$0")/../examples")
for tool in xvfb-run xdotool import convert md5sum; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "screenshot: $tool is missing (scripts/install-deps installs it)" >&2
    exit 77
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
# Inside the X server: start, Diff, pick the right side of the first difference
# and the left side of the third (rows of 17 px under the 36 px of menu bar and
# title strips), move the pointer out of the way, and grab the window.
set -euo pipefail
program=$1; work=$2; left=$3; right=$4
export QT_QPA_PLATFORM=xcb
export XDG_CONFIG_HOME="$work/config" # settings of its own, never the user's
"$program" "$left" "$right" >"$work/program.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
window=$(timeout 20 xdotool search --sync --onlyvisible --name 'Duoscan v1.2' | head -n1)
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 0.5
xdotool key ctrl+d
sleep 1
xdotool mousemove --window "$window" 500 120 click 1
xdotool mousemove --window "$window" 100 256 click 1
xdotool mousemove --window "$window" 790 590
# The picture is taken once two grabs in a row agree and show both picks.
for _ in $(seq 20); do
  sleep 0.5
  import -window "$window" "$work/grab.png"
  if [ -f "$work/screenshot.png" ] && [ "$(md5sum <"$work/grab.png")" = "$(md5sum <"$work/screenshot.png")" ] \
    && [ "$(convert "$work/grab.png" -fill black +opaque '#00FFFF' -fill white -opaque '#00FFFF' \
      -format '%[fx:mean>0]' info:)" = 1 ]; then
    break
  fi
  mv "$work/grab.png" "$work/screenshot.png"
done
kill -0 $pid # the program is still running
SESSION
chmod +x "$work/session.sh"
xvfb-run -a -f "$work/Xauthority" -s "-screen 0 1024x768x24" \
  "$work/session.sh" "$program" "$work" "$examples/left.txt" "$examples/right.txt"
cp "$work/screenshot.png" "$out"
