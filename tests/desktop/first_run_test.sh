#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The run command's first build on a machine with only `scripts/install-deps --run`:
# a fresh build tree configured as `scripts/build --programs` does, with GoogleTest
# out of reach, must configure, and building the two programs must build no test
# and no benchmark.
#   first_run_test.sh SOURCE_DIR WORKDIR
set -euo pipefail
source_dir=$1
work=$2

rm -rf "$work" && mkdir -p "$work"
if ! cmake -S "$source_dir" -B "$work/build" -G Ninja -DBUILD_TESTING=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$work/configure.log" 2>&1; then
  echo "first_run_test: the programs do not configure without GoogleTest:"
  sed 's/^/    /' "$work/configure.log"
  exit 1
fi
plan=$(ninja -C "$work/build" -n duoscan duoscan-diff)
for program in app/duoscan app/duoscan-diff; do
  grep -qE "Linking CXX executable $program\$" <<<"$plan" || {
    echo "first_run_test: building the programs does not link $program"
    exit 1
  }
done
others=$(grep -oE 'Linking CXX executable [^ ]+' <<<"$plan" | grep -vE ' app/duoscan(-diff)?$' || true)
if [ -n "$others" ]; then
  echo "first_run_test: building the programs builds more executables:"
  sed 's/^/    /' <<<"$others"
  exit 1
fi
echo "first_run_test: $(grep -c '^\[' <<<"$plan") steps build the two programs"
