#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Smoke test under a real X server: starts duoscan on two files that differ,
# sends Ctrl+D through X, and checks that a screenshot holds the green fill of a
# difference, the yellow fill of filler rows and the line-change fill (#8C6EFF) of
# the changed characters of "changed here" against "changed there"; after Ctrl+I
# (Changes in lines off) the line-change fill is gone and the green stays.
#   x_smoke_test.sh PATH/TO/duoscan WORKDIR
set -euo pipefail
program=$1
work=$2
source "$(dirname "$0")/x_common.sh"
x_begin x_smoke_test xvfb-run xdotool import convert

printf 'same\nleft only\nsame again\nchanged here\ntail\n' >"$work/left.txt"
printf 'same\nsame again\nchanged there\nadded\ntail\n' >"$work/right.txt"

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
# Runs inside the X server: start, Ctrl+D, and screenshots until the three fills
# show; then Ctrl+I and screenshots until the line-change fill is gone (ten seconds
# at most each). The program must still be running at the end.
set -euo pipefail
program=$1
work=$2
export QT_QPA_PLATFORM=xcb
export XDG_CONFIG_HOME="$work/config" # settings of its own, never the user's
"$program" "$work/left.txt" "$work/right.txt" >"$work/program.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
window=$(timeout 20 xdotool search --sync --onlyvisible --name 'Duoscan v1.2' | head -n1)
# Without a window manager the program's window has the input focus at once;
# focus it anyway, and send the key as real (not synthetic) X input.
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 0.5
xdotool key ctrl+d
for _ in $(seq 100); do
  sleep 0.1
  import -window root "$work/screen.png"
  histogram=$(convert "$work/screen.png" -format %c histogram:info:-)
  if grep -qi '#00FF00' <<<"$histogram" && grep -qi '#FFFF00' <<<"$histogram" && grep -qi '#8C6EFF' <<<"$histogram"; then
    break
  fi
done
xdotool key ctrl+i
for _ in $(seq 100); do
  sleep 0.1
  import -window root "$work/off.png"
  if ! convert "$work/off.png" -format %c histogram:info:- | grep -qi '#8C6EFF'; then
    break
  fi
done
kill -0 $pid # the program is still running
SESSION
chmod +x "$work/session.sh"

# The X authority file lives in the work directory: xvfb-run's own, under
# TMPDIR, reaches Xvfb unquoted, which a TMPDIR with spaces breaks.
xvfb-run -a -f "$work/Xauthority" -s "-screen 0 1024x768x24" "$work/session.sh" "$program" "$work"

source "$(dirname "$0")/x_fills.sh"
status=0
expect_fills x_smoke_test "$work/screen.png" "$work/program.log" '#00FF00' '#FFFF00' '#8C6EFF' || status=1
# After Ctrl+I the green stays and the line-change fill is gone.
expect_fills x_smoke_test "$work/off.png" "$work/program.log" '#00FF00' || status=1
if convert "$work/off.png" -format %c histogram:info:- | grep -qi '#8C6EFF'; then
  echo "x_smoke_test: after Ctrl+I the line-change fill still shows"
  status=1
fi
exit $status
