#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Under a real X server (Xvfb, xcb): after the pair is compared, the overview strip
# right of the shared bar shows the differences' green and the black frame of the
# rows in sight, the panes show a zero byte, a carriage return and a changed line
# end in the boxes' dark blue, and a click at the strip's foot moves the frame (and
# both panes) down there.
#   x_overview_test.sh PATH/TO/duoscan WORK_DIR
set -euo pipefail
program=$(realpath "$1")
work=$2
source "$(dirname "$0")/x_common.sh"
x_begin x_overview_test xvfb-run xdotool import convert

{ printf 'zero\0byte\na\rb\nend\r\n'; seq -f 'line %g' 1 400; } >"$work/left.txt"
{ printf 'zerobyte\nab\nend\n'; seq -f 'line %g' 1 400 | sed 's/^line 350$/changed/'; } >"$work/right.txt"

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
# Inside the X server: start (the pair is compared at once), a screenshot once the
# strip shows green, a click at the strip's foot, a screenshot once its frame moved.
set -euo pipefail
program=$1
work=$2
export QT_QPA_PLATFORM=xcb
"$program" "$work/left.txt" "$work/right.txt" >"$work/program.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
window=$(timeout 20 xdotool search --sync --onlyvisible --name 'Duoscan v1.2' | head -n1)
xdotool windowmove "$window" 0 0
xdotool windowsize --sync "$window" 800 600
# Screenshots into $1 until its part $2 holds colour $3 (ten seconds at most).
shot_until() {
  local histogram
  for _ in $(seq 100); do
    sleep 0.1
    import -window root "$1"
    histogram=$(convert "$1" -crop "$2" -format %c histogram:info:-)
    if grep -qi "$3" <<<"$histogram"; then
      return 0
    fi
  done
}
# The strip of an 800-pixel window: the panes 391 - 5 wide, the bar 17, the strip 10.
shot_until "$work/start.png" "8x600+404+0" '#00FF00'
xdotool mousemove --window "$window" 407 590 click 1
shot_until "$work/moved.png" "8x200+404+400" '#000000'
kill -0 $pid # the program is still running
SESSION
chmod +x "$work/session.sh"

xvfb-run -a -f "$work/Xauthority" -s "-screen 0 1024x768x24" "$work/session.sh" "$program" "$work"

status=0
# Whether the part $2 of screenshot $1 holds colour $3 (read whole first: grep -q
# would cut convert's output short, which pipefail takes for a failure).
has_colour() {
  local histogram
  histogram=$(convert "$1" -crop "$2" -format %c histogram:info:-)
  grep -qi "$3" <<<"$histogram"
}
if ! has_colour "$work/start.png" "8x600+404+0" '#00FF00'; then
  echo "x_overview_test: the overview strip shows no difference ($work/start.png)"
  status=1
fi
if ! has_colour "$work/start.png" "8x100+404+40" '#000000'; then
  echo "x_overview_test: the strip frames no rows at the top ($work/start.png)"
  status=1
fi
if ! has_colour "$work/start.png" "380x120+0+0" '#0000AA'; then
  echo "x_overview_test: the left pane shows no boxed NUL, CR or line end ($work/start.png)"
  status=1
fi
if ! has_colour "$work/moved.png" "8x200+404+400" '#000000'; then
  echo "x_overview_test: a click at the strip's foot did not move the frame there ($work/moved.png)"
  status=1
fi
if has_colour "$work/moved.png" "8x100+404+40" '#000000'; then
  echo "x_overview_test: the frame stayed at the top after the click ($work/moved.png)"
  status=1
fi
exit $status
