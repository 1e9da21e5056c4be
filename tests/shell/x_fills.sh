# SPDX-License-Identifier: MIT
# Sourced by the X smoke tests: the verdict on a screenshot's fills.
#   expect_fills TEST SCREEN.png PROGRAM.log COLOUR...
# Prints the colours missing from the screenshot (and, when any is, its most
# common colours and the program's output); returns 1 when one is missing.
expect_fills() {
  local test=$1 screen=$2 log=$3
  shift 3
  local histogram status=0 colour
  histogram=$(convert "$screen" -format %c histogram:info:-)
  for colour in "$@"; do
    if ! grep -qi "$colour" <<<"$histogram"; then
      echo "$test: the screenshot has no $colour fill"
      status=1
    fi
  done
  if [ $status -ne 0 ]; then
    echo "--- colours in $screen:"
    sort -rn <<<"$histogram" | head -n 12
    echo "--- program output:"
    cat "$log"
  fi
  return $status
}
