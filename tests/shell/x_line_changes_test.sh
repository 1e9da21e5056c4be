#!/usr/bin/env bash
# Changes inside lines under a real X server: starts duoscan on a pair of changed
# lines, sends Ctrl+D through X, and checks that a screenshot holds the green fill
# and the line-change fill (#8C6EFF) of the changed characters; after Ctrl+I
# (Changes in lines off) the line-change fill is gone and the green stays.
#   x_line_changes_test.sh PATH/TO/duoscan WORKDIR
set -euo pipefail
program=$1
work=$2
for tool in xvfb-run xdotool import convert; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "x_line_changes_test: $tool is missing (scripts/install-deps installs it)"
    exit 77
  fi
done

rm -rf "$work" && mkdir -p "$work"
printf 'same\nstatic void f(int a)\ntail\n' >"$work/left.txt"
printf 'same\nvoid f(int b)\ntail\n' >"$work/right.txt"

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
# Runs inside the X server: start, Ctrl+D, screenshots until the line-change fill
# shows; then Ctrl+I and screenshots until it is gone (ten seconds at most each).
set -euo pipefail
program=$1
work=$2
export QT_QPA_PLATFORM=xcb
"$program" "$work/left.txt" "$work/right.txt" >"$work/program.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
window=$(timeout 20 xdotool search --sync --onlyvisible --name 'Duoscan v1.2' | head -n1)
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 0.5
has() { convert "$1" -format %c histogram:info:- | grep -qi "$2"; }
xdotool key ctrl+d
for _ in $(seq 20); do
  sleep 0.5
  import -window root "$work/on.png"
  if has "$work/on.png" '#8C6EFF' && has "$work/on.png" '#00FF00'; then
    break
  fi
done
xdotool key ctrl+i
for _ in $(seq 20); do
  sleep 0.5
  import -window root "$work/off.png"
  if ! has "$work/off.png" '#8C6EFF'; then
    break
  fi
done
kill -0 $pid # the program is still running
SESSION
chmod +x "$work/session.sh"

xvfb-run -a -s "-screen 0 1024x768x24" "$work/session.sh" "$program" "$work"

colours() { convert "$1" -format %c histogram:info:-; }
status=0
for colour in '#00FF00' '#8C6EFF'; do
  if ! grep -qi "$colour" <<<"$(colours "$work/on.png")"; then
    echo "x_line_changes_test: after Ctrl+D the screenshot has no $colour fill"
    status=1
  fi
done
if grep -qi '#8C6EFF' <<<"$(colours "$work/off.png")"; then
  echo "x_line_changes_test: after Ctrl+I the line-change fill still shows"
  status=1
fi
if ! grep -qi '#00FF00' <<<"$(colours "$work/off.png")"; then
  echo "x_line_changes_test: after Ctrl+I the green fill is gone"
  status=1
fi
if [ $status -ne 0 ]; then
  for shot in on off; do
    echo "--- colours in $work/$shot.png:"
    colours "$work/$shot.png" | sort -rn | head -n 12
  done
  echo "--- program output:"
  cat "$work/program.log"
fi
exit $status
