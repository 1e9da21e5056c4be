#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Under a real X server: starts duoscan on two folders holding a name of each
# state and checks that a screenshot of the folder list holds each state's fill.
#   x_folder_list_test.sh PATH/TO/duoscan WORKDIR
set -euo pipefail
program=$1
work=$2
source "$(dirname "$0")/x_common.sh"
x_begin x_folder_list_test xvfb-run xdotool import convert

mkdir -p "$work/left/mixed" "$work/right"
printf 'a\n' >"$work/left/differing.txt"
printf 'b\n' >"$work/right/differing.txt"
printf 'a\0b' >"$work/left/binary.dat"
printf 'a\0c' >"$work/right/binary.dat"
printf 'l\n' >"$work/left/left.txt"
printf 'r\n' >"$work/right/right.txt"
printf 'm\n' >"$work/right/mixed"
ln -s nowhere "$work/left/dangling.txt"
printf 'd\n' >"$work/right/dangling.txt"

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
# Runs inside the X server: start, and screenshots until the list is whole (the
# last fill shows) or ten seconds have passed. The program must still be running.
set -euo pipefail
program=$1
work=$2
export QT_QPA_PLATFORM=xcb
export XDG_CONFIG_HOME="$work/config" # settings of its own, never the user's
"$program" "$work/left" "$work/right" >"$work/program.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
timeout 20 xdotool search --sync --onlyvisible --name 'Duoscan v1.2' >/dev/null
for _ in $(seq 100); do
  sleep 0.1
  import -window root "$work/screen.png"
  if convert "$work/screen.png" -format %c histogram:info:- | grep -qi '#FFFFA0'; then
    break
  fi
done
kill -0 $pid # the program is still running
SESSION
chmod +x "$work/session.sh"

# The X authority file lives in the work directory (see x_smoke_test.sh).
xvfb-run -a -f "$work/Xauthority" -s "-screen 0 1024x768x24" "$work/session.sh" "$program" "$work"

# Each state's fill: differing, only left, only right, binary and differing,
# could not be read (the dangling link), a folder facing a file.
source "$(dirname "$0")/x_fills.sh"
expect_fills x_folder_list_test "$work/screen.png" "$work/program.log" \
  '#00FF00' '#FFFF00' '#FFFFA0' '#A0E0A0' '#FFA0A0' '#D0B0FF'
