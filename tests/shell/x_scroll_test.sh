#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Scrolling past the end under a real X server: after Ctrl+D the end of the
# content is scrolled up through the panes a step at a time (Down key, the shared
# bar's down arrow, the wheel), and every screen must equal the screen a full
# repaint of the same state gives (forced by resizing the window and back, so each
# step starts from a fresh screen). Runs for a last row that is a difference
# (left pane), a filler (right pane) and a common line.
#   x_scroll_test.sh PATH/TO/duoscan WORKDIR
set -euo pipefail
program=$1
work=$2
for tool in xvfb-run xdotool import convert compare; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "x_scroll_test: $tool is missing (scripts/install-deps installs it)"
    exit 77
  fi
done

rm -rf "$work" && mkdir -p "$work"
# Pair "ends": the left pane ends with a difference, the right with a filler row.
# Pair "common": the only difference is the first line; both end with a common line.
{ seq -f 'line%g' 1 40; echo 'extra'; } >"$work/ends-left.txt"
seq -f 'line%g' 1 40 >"$work/ends-right.txt"
{ echo 'first'; seq -f 'line%g' 2 40; } >"$work/common-left.txt"
{ echo 'FIRST'; seq -f 'line%g' 2 40; } >"$work/common-right.txt"

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
# Runs inside the X server, once per pair: prints one line per wrong screen and
# "checked N" at the end.
set -euo pipefail
program=$1
work=$2
pair=$3
export QT_QPA_PLATFORM=xcb
"$program" "$work/$pair-left.txt" "$work/$pair-right.txt" >"$work/$pair.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
window=$(timeout 20 xdotool search --sync --onlyvisible --name 'Duoscan v1.2' | head -n1)
xdotool windowfocus --sync "$window" 2>/dev/null || true
# A low window keeps the pane to a few rows, so that few steps cross it.
width=640
height=220
xdotool windowsize --sync "$window" $width $height
sleep 0.5
xdotool key ctrl+d
sleep 0.3

# A screenshot once the screen has settled: two grabs in a row that agree.
shot() {
  import -window "$window" "$1"
  for _ in $(seq 20); do
    sleep 0.05
    import -window "$window" "$work/settle.png"
    if [ "$(compare -metric AE "$1" "$work/settle.png" null: 2>&1 || true)" = 0 ]; then
      return
    fi
    mv "$work/settle.png" "$1"
  done
}
greens() { convert "$1" -format %c histogram:info:- | grep -ci '#00FF00' || true; }
full_repaint() {
  xdotool windowsize --sync "$window" $((width + 2)) $height
  xdotool windowsize --sync "$window" $width $height
  sleep 0.1
}

checked=0
run_method() {
  local method=$1 steps=$2
  # Back to the top, then down until the end of the content lies just below the
  # panes (it has 41 rows at most; a pane of this height shows fewer than 15).
  xdotool key --delay 10 --repeat 12 Page_Up
  xdotool key --delay 10 --repeat 26 Down
  sleep 0.3
  full_repaint
  shot "$work/$pair-$method-start.png"
  if [ "$(greens "$work/$pair-$method-start.png")" != 0 ]; then
    echo "$pair by $method: the end of the content is already in sight at the start"
  fi
  for step in $(seq "$steps"); do
    case $method in
      key) xdotool key Down ;;
      arrow) xdotool mousemove --window "$window" $((width / 2)) $((height - 8)) click 1 ;;
      wheel) xdotool mousemove --window "$window" $((width / 4)) $((height / 2)) click 5 ;;
    esac
    sleep 0.1
    local shown="$work/$pair-$method-$step.png" fresh="$work/$pair-$method-$step-fresh.png"
    shot "$shown"
    full_repaint
    shot "$fresh"
    local wrong
    wrong=$(compare -metric AE "$shown" "$fresh" null: 2>&1 || true)
    if [ "$wrong" != 0 ]; then
      echo "$pair by $method, step $step: $wrong pixels differ from a full repaint ($shown, $fresh)"
    fi
    checked=$((checked + 1))
  done
  if [ "$(greens "$work/$pair-$method-$steps.png")" != 0 ]; then
    echo "$pair by $method: the end of the content is still in sight after the last step"
  fi
}
run_method key 18
run_method arrow 18
run_method wheel 7
kill -0 $pid # the program is still running
echo "checked $checked"
SESSION
chmod +x "$work/session.sh"

status=0
for pair in ends common; do
  # The X authority file lives in the work directory: xvfb-run's own, under
  # TMPDIR, reaches Xvfb unquoted, which a TMPDIR with spaces breaks.
  report=$(xvfb-run -a -f "$work/Xauthority" -s "-screen 0 1024x768x24" "$work/session.sh" "$program" "$work" "$pair")
  if ! grep -q '^checked ' <<<"$report" || grep -qv '^checked ' <<<"$report"; then
    echo "$report"
    echo "--- program output:"
    cat "$work/$pair.log"
    status=1
  fi
done
exit $status
