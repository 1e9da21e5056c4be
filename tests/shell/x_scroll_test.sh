#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Scrolling past the end under a real X server: after Ctrl+D the end of the
# content is scrolled up through the panes a step at a time (Down key, the shared
# bar's down arrow, the wheel), and every screen must equal the screen a full
# repaint of the same state gives (forced by resizing the window and back, so each
# step starts from a fresh screen). Runs for a last row that is a difference
# (left pane), a filler (right pane) and a common line.
#
# Each pair and method runs at once with an X server and a program of its own. The
# server maps its screen into a file (Xvfb -fbdir), so a screenshot is a copy of
# that file and two screens are compared byte for byte (by their hashes); the
# session waits for the screen to settle where a fixed sleep would guess.
#   x_scroll_test.sh PATH/TO/duoscan WORKDIR
set -euo pipefail
program=$1
work=$2
source "$(dirname "$0")/x_common.sh"
x_begin x_scroll_test Xvfb xauth xdotool convert compare md5sum

# Pair "ends": the left pane ends with a difference, the right with a filler row.
# Pair "common": the only difference is the first line; both end with a common line.
{ seq -f 'line%g' 1 40; echo 'extra'; } >"$work/ends-left.txt"
seq -f 'line%g' 1 40 >"$work/ends-right.txt"
{ echo 'first'; seq -f 'line%g' 2 40; } >"$work/common-left.txt"
{ echo 'FIRST'; seq -f 'line%g' 2 40; } >"$work/common-right.txt"

# A low window keeps the pane to a few rows, so that few steps cross it. The
# screen is just wide enough for the window widened by the full repaint, so every
# pixel of a screenshot is the window's or stays black.
width=640
height=220

# The helpers below run inside a session, whose variables they use: never (a
# pipe nobody writes), screen (the screen's file), window and shot_hash.

# A sleep without a process (the polls would fork one every few milliseconds): a
# read that times out.
nap() { read -rt "$1" -u "$never" || true; }
screen_hash() { md5sum <"$screen"; }

# Starts an X server whose screen 0 is the file $1/Xvfb_screen0 (an XWD image)
# and points DISPLAY and XAUTHORITY at it; sets server. The server picks a free
# display itself (-displayfd), so that servers started at once never race for
# one; its cookie keeps other users' clients out.
start_x_server() {
  local dir=$1 cookie
  cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  # The server loads every cookie in its file whatever display it names.
  touch "$dir/server-auth" "$dir/Xauthority"
  xauth -q -f "$dir/server-auth" add :0 . "$cookie"
  : >"$dir/display"
  Xvfb -displayfd 3 -auth "$dir/server-auth" -nolisten tcp -nocursor -fbdir "$dir" \
    -screen 0 $((width + 2))x${height}x24 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
  server=$!
  for _ in $(seq 1000); do
    [ "$(wc -l <"$dir/display")" = 0 ] || break
    kill -0 $server 2>/dev/null || break
    nap 0.01
  done
  if [ "$(wc -l <"$dir/display")" = 0 ]; then
    echo "the X server did not start:"
    cat "$dir/xvfb.log"
    return 1
  fi
  export DISPLAY=:$(head -n1 "$dir/display")
  export XAUTHORITY=$dir/Xauthority
  xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie"
}

# The screen changed from hash $1, or $2 polls (about 10 ms each) have passed;
# returns 1 then.
await_change() {
  local i
  for ((i = 0; i < $2; i++)); do
    [ "$(screen_hash)" != "$1" ] && return 0
    nap 0.01
  done
  return 1
}

# A screenshot into $1 once the screen has settled: after the program has
# answered (the screen differs from hash $2, when given, or half a second has
# passed: a step past the end may change nothing) nothing changes for 0.1 s.
# Sets shot_hash.
shot() {
  [ -z "${2:-}" ] || await_change "$2" 40 || true
  local i quiet=0
  cp "$screen" "$1"
  shot_hash=$(md5sum <"$1")
  for ((i = 0; i < 150; i++)); do
    nap 0.02
    if [ "$(screen_hash)" = "$shot_hash" ]; then
      quiet=$((quiet + 1))
      [ $quiet -lt 5 ] || return 0
    else
      cp "$screen" "$1"
      shot_hash=$(md5sum <"$1")
      quiet=0
    fi
  done
}

# The screen a full repaint of the same state gives, into $1: the window is
# widened by two pixels and narrowed back, which lays the panes out anew and
# paints every pixel. It is narrowed only once the program has shown it wider:
# two resizes the program had not yet read could fold into none. The repaint is
# done once the screen equals the one shown (hash $2) twice in a row, or else
# (after a second) once it settles. Sets shot_hash.
fresh_shot() {
  local i before matched=0
  before=$(screen_hash)
  xdotool windowsize --sync "$window" $((width + 2)) $height
  if ! await_change "$before" 500; then
    echo "the window was not repainted wider"
    return 1
  fi
  xdotool windowsize --sync "$window" $width $height
  for ((i = 0; i < 100; i++)); do
    if [ "$(screen_hash)" = "$2" ]; then
      matched=$((matched + 1))
      if [ $matched = 2 ]; then
        cp "$screen" "$1"
        shot_hash=$2
        return 0
      fi
    else
      matched=0
    fi
    nap 0.01
  done
  shot "$1"
}

# Green pixels in the panes: the overview strip beside the 17-pixel shared bar
# (10 pixels, each pane giving 5 of them) marks every difference wherever the
# panes stand, so its columns are left out.
strip_left=$(( (width - 17) / 2 - 5 + 17 ))
greens() {
  convert "xwd:$1" -fill black -draw "rectangle $strip_left,0 $((strip_left + 9)),$height" -format %c histogram:info:- \
    | grep -ci '#00FF00' || true
}

# One method on one pair, from the program's start, in a subshell of its own:
# prints one line per wrong screen and "checked N" at the end.
session() {
  local pair=$1 method=$2 steps=$3
  local dir=$work/$pair-$method
  mkdir -p "$dir"
  mkfifo "$dir/never"
  exec {never}<>"$dir/never"
  server= pid=
  trap 'kill $pid $server 2>/dev/null || true' EXIT
  trap 'exit 1' INT TERM
  start_x_server "$dir"
  QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$dir/config" "$program" "$work/$pair-left.txt" "$work/$pair-right.txt" >"$dir/program.log" 2>&1 &
  pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name 'Duoscan v1.2' | head -n1)
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool windowmove "$window" 0 0
  xdotool windowsize --sync "$window" $width $height
  screen=$dir/Xvfb_screen0

  # The screenshots of a step (XWD, the size of the screen) are kept until the
  # next step; a wrong one is kept as PNG.
  local shown=$dir/shown.xwd fresh=$dir/fresh.xwd
  shot "$shown"
  xdotool key ctrl+d
  shot "$shown" "$shot_hash"
  # To the top, then down until the end of the content lies just below the panes
  # (it has 41 rows at most; a pane of this height shows fewer than 15).
  xdotool key --delay 1 --repeat 12 Page_Up
  xdotool key --delay 1 --repeat 26 Down
  shot "$shown" "$shot_hash"
  fresh_shot "$fresh" "$shot_hash"
  if [ "$(greens "$fresh")" != 0 ]; then
    echo "$pair by $method: the end of the content is already in sight at the start"
  fi
  local checked=0 step shown_hash
  for step in $(seq "$steps"); do
    case $method in
      key) xdotool key Down ;;
      arrow) xdotool mousemove --window "$window" $((width / 2)) $((height - 8)) click --delay 1 1 ;;
      wheel) xdotool mousemove --window "$window" $((width / 4)) $((height / 2)) click --delay 1 5 ;;
    esac
    shot "$shown" "$shot_hash"
    shown_hash=$shot_hash
    fresh_shot "$fresh" "$shown_hash"
    if [ "$shot_hash" != "$shown_hash" ]; then
      convert "xwd:$shown" "$dir/$step.png"
      convert "xwd:$fresh" "$dir/$step-fresh.png"
      echo "$pair by $method, step $step: $(compare -metric AE "xwd:$shown" "xwd:$fresh" null: 2>&1 || true)" \
        "pixels differ from a full repaint ($dir/$step.png, $dir/$step-fresh.png)"
    fi
    checked=$((checked + 1))
  done
  if [ "$(greens "$shown")" != 0 ]; then
    echo "$pair by $method: the end of the content is still in sight after the last step"
  fi
  kill -0 $pid # the program is still running
  echo "checked $checked"
}

sessions=() session_pids=()
trap 'kill "${session_pids[@]}" 2>/dev/null; exit 1' INT TERM
for pair in ends common; do
  for method_steps in key:18 arrow:18 wheel:7; do
    method=${method_steps%:*}
    (session $pair "$method" "${method_steps#*:}") >"$work/$pair-$method.report" 2>&1 &
    sessions+=("$pair-$method:$!")
    session_pids+=($!)
  done
done
status=0
for entry in "${sessions[@]}"; do
  name=${entry%:*}
  wait "${entry##*:}" || true
  report=$(cat "$work/$name.report")
  if ! grep -q '^checked ' <<<"$report" || grep -qv '^checked ' <<<"$report"; then
    echo "$report"
    echo "--- program output ($name):"
    cat "$work/$name/program.log"
    status=1
  fi
done
exit $status
