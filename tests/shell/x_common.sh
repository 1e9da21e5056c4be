# SPDX-License-Identifier: MIT
# Sourced by every test under a real X server, once its "program" and "work" are
# set: the tools it needs (one missing: the test is skipped with status 77), a
# fresh work folder, and a settings folder of its own inside it, so that the
# program never reads or writes the user's settings.
#   x_begin TEST TOOL...
x_begin() {
  local test=$1 tool
  shift
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "$test: $tool is missing (scripts/install-deps installs it)"
      exit 77
    fi
  done
  rm -rf "$work" && mkdir -p "$work"
  export XDG_CONFIG_HOME="$work/config"
}
