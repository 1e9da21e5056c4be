#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Find under a real X server: starts duoscan on two files that differ, sends
# Ctrl+D, Ctrl+F, types a word into the find box and Enter, all through X, and
# checks that a screenshot shows the box and the crimson marks (#E60078) of the
# matches over the panes' fills (a frame on a green row, the current match filled);
# Escape closes the box and the marks go with it; F3 in the main window steps again
# with the text the box kept and brings the marks back.
#   x_find_test.sh PATH/TO/duoscan WORKDIR
set -euo pipefail
program=$1
work=$2
source "$(dirname "$0")/x_common.sh"
x_begin x_find_test xvfb-run xdotool import convert

printf 'same node\nleft only node\nsame again\nchanged node here\ntail\n' >"$work/left.txt"
printf 'same node\nsame again\nchanged node there\nadded\ntail\n' >"$work/right.txt"

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
# Runs inside the X server. Each wait takes screenshots until the picture holds (or
# does not hold) the marks, ten seconds at most.
set -euo pipefail
program=$1
work=$2
export QT_QPA_PLATFORM=xcb
"$program" "$work/left.txt" "$work/right.txt" >"$work/program.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
has_marks() { convert "$1" -format %c histogram:info:- | grep -qi '#E60078'; }
shoot_until() { # shoot_until FILE marks|none
  for _ in $(seq 100); do
    sleep 0.1
    import -window root "$1"
    if [ "$2" = marks ] && has_marks "$1"; then return 0; fi
    if [ "$2" = none ] && ! has_marks "$1"; then return 0; fi
  done
}
window=$(timeout 20 xdotool search --sync --onlyvisible --name 'Duoscan v1.2' | head -n1)
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 0.5
xdotool key ctrl+d
sleep 1
xdotool key ctrl+f
box=$(timeout 20 xdotool search --sync --onlyvisible --name '^Find$' | head -n1)
xdotool windowfocus --sync "$box" 2>/dev/null || true
sleep 0.3
xdotool type --delay 20 node
xdotool key Return
shoot_until "$work/found.png" marks
xdotool search --onlyvisible --name '^Find$' >"$work/box_open.txt" || true
xdotool key Escape
shoot_until "$work/closed.png" none
xdotool search --onlyvisible --name '^Find$' >"$work/box_closed.txt" || true
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 0.3
xdotool key F3
shoot_until "$work/again.png" marks
kill -0 $pid # the program is still running
SESSION
chmod +x "$work/session.sh"

# The X authority file lives in the work directory, as in x_smoke_test.sh.
xvfb-run -a -f "$work/Xauthority" -s "-screen 0 1024x768x24" "$work/session.sh" "$program" "$work"

source "$(dirname "$0")/x_fills.sh"
status=0
expect_fills x_find_test "$work/found.png" "$work/program.log" '#00FF00' '#E60078' || status=1
if [ ! -s "$work/box_open.txt" ]; then
  echo "x_find_test: the find box did not show"
  status=1
fi
if convert "$work/closed.png" -format %c histogram:info:- | grep -qi '#E60078'; then
  echo "x_find_test: after Escape in the box the marks still show"
  status=1
fi
if [ -s "$work/box_closed.txt" ]; then
  echo "x_find_test: Escape did not close the find box"
  status=1
fi
expect_fills x_find_test "$work/again.png" "$work/program.log" '#E60078' || status=1
exit $status
