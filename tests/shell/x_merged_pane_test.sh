#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The merged result pane under a real X server: duoscan --output starts with the
# pane shown and the conflict between its markers (#FFBEBE); a click into the pane
# and typed keys mark the typed line (#FFFFBE); Ctrl+W then offers the markers, No
# writes them, and Alt+X ends the program with status 1, as git wants for an
# unfinished merge. The file written holds the markers, the base's version and the
# typed text.
#   x_merged_pane_test.sh PATH/TO/duoscan WORKDIR
set -euo pipefail
program=$1
work=$2
source "$(dirname "$0")/x_common.sh"
x_begin x_merged_pane_test xvfb-run xdotool import convert

printf 'top\nbase\nend\n' >"$work/base.txt"
printf 'top\nours\nend\n' >"$work/local.txt"
printf 'top\ntheirs\nend\n' >"$work/remote.txt"
printf 'unresolved\n' >"$work/merged.txt"

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
program=$1
work=$2
export QT_QPA_PLATFORM=xcb
# The program must end by itself here (its status is checked): under the leak
# checker of a sanitizer build, the session bus library's own allocation that Qt's
# X platform leaves at exit is not the program's.
printf 'leak:libdbus-1.so\n' >"$work/lsan.supp"
export LSAN_OPTIONS="suppressions=$work/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
status=0
"$program" --base "$work/base.txt" --output "$work/merged.txt" "$work/local.txt" "$work/remote.txt" \
  >"$work/program.log" 2>&1 &
pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name 'Duoscan v1.2' | head -n1)
xdotool windowfocus --sync "$window" 2>/dev/null || true
shows() { convert "$1" -format %c histogram:info:- | grep -qi "$2"; }
for _ in $(seq 100); do
  sleep 0.1
  import -window root "$work/start.png"
  shows "$work/start.png" '#FFBEBE' && break
done
# The pane holds the bottom two fifths: a click near the window's bottom puts the
# cursor after the last line.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 40)) $((Y + HEIGHT - 12)) click 1
sleep 0.3
xdotool type --delay 20 "notes"
for _ in $(seq 100); do
  sleep 0.1
  import -window root "$work/typed.png"
  shows "$work/typed.png" '#FFFFBE' && break
done
xdotool key ctrl+w
sleep 1
xdotool key alt+n
sleep 0.5
xdotool key alt+x
for _ in $(seq 100); do
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
wait $pid || status=$?
echo "$status" >"$work/status"
SESSION
chmod +x "$work/session.sh"
xvfb-run -a -f "$work/Xauthority" -s "-screen 0 1024x768x24" "$work/session.sh" "$program" "$work" || true

fail=0
source "$(dirname "$0")/x_fills.sh"
expect_fills x_merged_pane_test "$work/start.png" "$work/program.log" '#FFBEBE' || fail=1
expect_fills x_merged_pane_test "$work/typed.png" "$work/program.log" '#FFFFBE' || fail=1
expected=$'top\n<<<<<<< local.txt\nours\n||||||| base\nbase\n=======\ntheirs\n>>>>>>> remote.txt\nend\nnotes'
if [ "$(cat "$work/merged.txt"; echo x)" != "${expected}x" ]; then
  echo "x_merged_pane_test: merged.txt is not the marked merge with the typed text:"
  cat "$work/merged.txt"
  fail=1
fi
if [ "$(cat "$work/status" 2>/dev/null)" != 1 ]; then
  echo "x_merged_pane_test: exit status $(cat "$work/status" 2>/dev/null), not 1"
  fail=1
fi
exit $fail
