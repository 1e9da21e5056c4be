#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copying under a real X server, read by another program (Tk, through Debian's
# python3 and python3-tk): a
# drag in the left pane selects over three lines, and another program reads the
# primary selection as the file's text; Ctrl+C puts it on the clipboard; Select All
# and Ctrl+C there give the whole file, CR LF line ends and UTF-8 as they stand.
# The screenshot after the drag shows the selection's fill (#000080).
#   x_copy_test.sh PATH/TO/duoscan WORKDIR
set -euo pipefail
program=$1
work=$2
source "$(dirname "$0")/x_common.sh"
x_begin x_copy_test xvfb-run xdotool import convert
# Debian's interpreter, which python3-tk serves, whatever else PATH holds.
python=/usr/bin/python3
if ! "$python" -c 'import tkinter' 2>/dev/null; then
  echo "x_copy_test: python3's tkinter is missing (scripts/install-deps installs python3-tk)"
  exit 77
fi

printf 'caf\xc3\xa9 one\r\nleft only\r\nsame again\r\ntail\r\n' >"$work/left.txt"
printf 'caf\xc3\xa9 one\r\nsame again\r\ntail\r\n' >"$work/right.txt"

cat >"$work/read.py" <<'READ'
# Prints what another X client reads from a selection (PRIMARY or CLIPBOARD) as UTF-8.
import sys
import tkinter
root = tkinter.Tk()
root.withdraw()
text = root.selection_get(selection=sys.argv[1], type="UTF8_STRING")
sys.stdout.buffer.write(text.encode("utf-8"))
READ

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
# Runs inside the X server: start, Ctrl+D, a drag from the left pane's first row
# to its fourth, the selections read, Ctrl+C, Ctrl+A and Ctrl+C.
set -euo pipefail
program=$1
work=$2
python=$3
export QT_QPA_PLATFORM=xcb
"$program" "$work/left.txt" "$work/right.txt" >"$work/program.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
window=$(timeout 20 xdotool search --sync --onlyvisible --name 'Duoscan v1.2' | head -n1)
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 0.5
xdotool key ctrl+d
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
# The panes' rows start 37 pixels below the window's top (the menu bar, then the
# 17-pixel title strip); rows are 17 pixels high, characters 7 wide. From the start
# of "one" (column 5) in row 0 to column 4 of row 3 ("tail").
row() { echo $((Y + 37 + $1 * 17 + 8)); }
xdotool mousemove $((X + 5 * 7)) "$(row 0)" mousedown 1 sleep 0.1 \
  mousemove $((X + 60)) "$(row 1)" sleep 0.1 mousemove $((X + 4 * 7)) "$(row 3)" sleep 0.1 mouseup 1
# Reads SELECTION into FILE once it holds something other than what the file
# AFTER holds (the program may take a moment after the key): five seconds at most.
read_new() {
  local selection=$1 file=$2 after=${3:-/dev/null}
  for _ in $(seq 50); do
    if "$python" "$work/read.py" "$selection" >"$work/$file" 2>/dev/null \
      && [ "$(od -An -c "$work/$file")" != "$(od -An -c "$after")" ]; then
      return 0
    fi
    sleep 0.1
  done
}
read_new PRIMARY primary.txt
import -window root "$work/screen.png"
xdotool key ctrl+c
read_new CLIPBOARD clipboard.txt
xdotool key ctrl+a
read_new PRIMARY all-primary.txt "$work/primary.txt"
xdotool key ctrl+c
read_new CLIPBOARD all.txt "$work/clipboard.txt"
kill -0 $pid # the program is still running
SESSION
chmod +x "$work/session.sh"

xvfb-run -a -f "$work/Xauthority" -s "-screen 0 1024x768x24" "$work/session.sh" "$program" "$work" "$python"

source "$(dirname "$0")/x_fills.sh"
status=0
expect_fills x_copy_test "$work/screen.png" "$work/program.log" '#000080' || status=1
expect_bytes() {
  local file=$1 expected=$2
  if [ "$(od -An -c "$work/$file")" != "$(printf "$expected" | od -An -c)" ]; then
    echo "x_copy_test: $file holds:"
    od -An -c "$work/$file"
    echo "x_copy_test: where this was expected:"
    printf "$expected" | od -An -c
    status=1
  fi
}
expect_bytes primary.txt 'one\r\nleft only\r\nsame again\r\ntail'
expect_bytes clipboard.txt 'one\r\nleft only\r\nsame again\r\ntail'
expect_bytes all-primary.txt 'caf\xc3\xa9 one\r\nleft only\r\nsame again\r\ntail\r\n'
expect_bytes all.txt 'caf\xc3\xa9 one\r\nleft only\r\nsame again\r\ntail\r\n'
exit $status
