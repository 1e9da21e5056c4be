#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Completion in a real bash, as bash-completion loads it: with DATA_DIR as the only
# XDG data folder, the loader must find the completions of duoscan and duoscan-diff
# under DATA_DIR/bash-completion/completions, and each must offer exactly the
# options of the program's --help, file names where a file is due (operands, -o,
# -X, --base, "--output=" and after "--"), and nothing after -x or -I.
#   completion_test.sh DATA_DIR BIN_DIR WORKDIR
set -euo pipefail
data_dir=$(realpath "$1")
bin_dir=$(realpath "$2")
work=$3
bash_completion=/usr/share/bash-completion/bash_completion
if [ ! -f "$bash_completion" ]; then
  echo "completion_test: bash-completion is missing (scripts/install-deps installs it)"
  exit 77
fi

rm -rf "$work" && mkdir -p "$work/files/sub"
touch "$work/files/one.txt" "$work/files/other.md" "$work/files/two words.txt" "$work/files/-odd.txt"
for program in duoscan duoscan-diff; do
  # The options as --help names them (an "=" after a name that takes a value is ours).
  "$bin_dir/$program" --help | grep -oE '(^|[ ,])--?[A-Za-z][-A-Za-z]*' | tr -d ' ,' | LC_ALL=C sort -u \
    >"$work/$program.options"
done

cat >"$work/complete.sh" <<'COMPLETE'
# Sourced by a non-interactive bash: loads bash-completion and answers
# `candidates WORD...` with what TAB offers after those words, one a line, sorted,
# as readline splits them (an "=" after an option is a word of its own).
source "$1"
compopt() { return 0; } # readline's display settings; there is no line editor here
loaded() {
  __load_completion "$1" && complete -p "$1"
}
candidates() {
  local word
  COMP_WORDS=()
  for word in "$@"; do
    if [[ $word == --*=* ]]; then
      COMP_WORDS+=("${word%%=*}" "=")
      [ -n "${word#*=}" ] && COMP_WORDS+=("${word#*=}")
    else
      COMP_WORDS+=("$word")
    fi
  done
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_LINE=${COMP_LINE// = /=}
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  complete -p "$1" >/dev/null 2>&1 || __load_completion "$1"
  local function
  function=$(complete -p "$1" | sed -n 's/.* -F \([^ ]*\) .*/\1/p')
  "$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  [ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
}
COMPLETE

failures=0
# run_bash SCRIPT: runs SCRIPT in a clean bash with the completions of DATA_DIR only.
run_bash() {
  (cd "$work/files" && env -i PATH="$bin_dir:/usr/bin:/bin" HOME="$work" XDG_DATA_DIRS="$data_dir" \
    BASH_COMPLETION_USER_DIR="$work/no-user-completions" \
    bash --norc --noprofile -c "source '$work/complete.sh' '$bash_completion'; $1" 2>&1)
}
expect() {
  local description=$1 script=$2 wanted=$3 got
  got=$(run_bash "$script") || true
  if [ "$got" != "$wanted" ]; then
    echo "completion_test: $description: wanted"
    sed 's/^/    /' <<<"$wanted"
    echo "  got"
    sed 's/^/    /' <<<"$got"
    failures=$((failures + 1))
  fi
}

for program in duoscan duoscan-diff; do
  function=_${program//-/_}
  expect "$program's completion is loaded from $data_dir" "loaded $program" \
    "complete -F $function $program"
  expect "$program - offers the options of --help" "candidates $program - | sed 's/=\$//' | LC_ALL=C sort" \
    "$(cat "$work/$program.options")"
done
expect "duoscan-diff --ig" "candidates duoscan-diff --ig" \
  $'--ignore-all-space\n--ignore-blank-lines\n--ignore-case\n--ignore-matching-lines=\n--ignore-space-change'
expect "duoscan-diff operand" "candidates duoscan-diff one.txt s" "sub"
expect "duoscan-diff -o FILE" "candidates duoscan-diff -o o" $'one.txt\nother.md'
expect "duoscan-diff --output-file=FILE" "candidates duoscan-diff --output-file=tw" "two words.txt"
expect "duoscan-diff -X FILE" "candidates duoscan-diff -X tw" "two words.txt"
expect "duoscan-diff -x PATTERN" "candidates duoscan-diff -x o" ""
expect "duoscan-diff -I RE" "candidates duoscan-diff --ignore-matching-lines=o" ""
expect "duoscan-diff after --" "candidates duoscan-diff -- -" "-odd.txt"
expect "duoscan --" "candidates duoscan --" $'--base\n--help\n--output\n--version'
expect "duoscan operand" "candidates duoscan o" $'one.txt\nother.md'
expect "duoscan folder operand" "candidates duoscan one.txt s" "sub"
expect "duoscan --base FILE" "candidates duoscan --base tw" "two words.txt"
expect "duoscan --output=FILE" "candidates duoscan --output=o" $'one.txt\nother.md'
expect "duoscan -X FILE" "candidates duoscan -X o" $'one.txt\nother.md'
expect "duoscan -x PATTERN" "candidates duoscan -x o" ""
expect "duoscan after --" "candidates duoscan -o m -- -" "-odd.txt"

if [ "$failures" -ne 0 ]; then
  echo "completion_test: $failures failure(s)"
  exit 1
fi
echo "completion_test: bash completes both programs from $data_dir"
