#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a temporary DESTDIR as a user's `cmake --install` would
# and checks what a user gets: exactly the expected tree, a desktop entry that
# desktop-file-validate accepts, for text files and folders, AppStream metainfo
# that appstreamcli accepts against that entry (offline: --no-net), the licence
# and the changelog of this version, manual pages that man renders and groff finds
# no fault in, naming every option of --help, and programs that run from there.
# The tree stays in WORKDIR/root for the completion test.
#   install_test.sh BUILD_DIR WORKDIR VERSION
set -euo pipefail
build=$1
work=$2
version=$3
for tool in desktop-file-validate appstreamcli man groff readelf; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "install_test: $tool is missing (scripts/install-deps installs it)"
    exit 77
  fi
done

failures=0
fail() {
  echo "install_test: $*"
  failures=$((failures + 1))
}

rm -rf "$work" && mkdir -p "$work"
root=$work/root
DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log"
usr=$root/usr

# 1. The tree: the files of installed_files.txt and nothing else.
expected=$(LC_ALL=C sort "$(dirname "$0")/installed_files.txt")
actual=$(cd "$root" && find . -type f -o -type l | sed 's|^\./usr/||; s|^\./|OUTSIDE /usr: |' | LC_ALL=C sort)
if [ "$actual" != "$expected" ]; then
  fail "installed tree differs:"
  diff_lines=$(comm -3 <(echo "$expected") <(echo "$actual") | sed 's/^/    /')
  echo "  (left: missing, right: unexpected)"
  echo "$diff_lines"
fi
for program in duoscan duoscan-diff; do
  [ -x "$usr/bin/$program" ] || fail "bin/$program is not executable"
  # An installed program must not look for libraries in the build tree.
  if readelf -d "$usr/bin/$program" | grep -E 'R(UN)?PATH' | grep -qF "$(cd "$build" && pwd)"; then
    fail "bin/$program keeps a library path into the build tree"
  fi
done

# 2. The desktop entry: valid, and starting the installed program on two files.
entry=$usr/share/applications/duoscan.desktop
if ! validation=$(desktop-file-validate "$entry" 2>&1) || grep -qE 'error|warning' <<<"$validation"; then
  fail "desktop-file-validate: $validation"
fi
for line in 'Exec=duoscan %F' 'Icon=duoscan' 'MimeType=text/plain;inode/directory;' 'Type=Application'; do
  grep -qxF "$line" "$entry" || fail "desktop entry lacks '$line'"
done
grep -qE '^Categories=.*Development;' "$entry" || fail "desktop entry is not in Development"
grep -qE '^Categories=.*TextTools;' "$entry" || fail "desktop entry is not in TextTools"

# The metainfo: valid with the desktop entry it names, offline and strict (no
# warning either), and naming this version.
if ! validation=$(appstreamcli validate-tree --no-net --strict "$root" 2>&1); then
  fail "appstreamcli validate-tree: $validation"
fi
metainfo=$(find "$usr/share/metainfo" -name '*.metainfo.xml')
grep -qF "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"

# The licence, in the copyright file's format: LICENSE's holders and its text.
licence=$(dirname "$0")/../../LICENSE
copyright=$usr/share/doc/duoscan/copyright
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$copyright" \
  || fail "copyright is not in the machine-readable format"
holders=$(sed -n 's/^Copyright (c) //p' "$licence")
grep -qxF "Copyright: $holders" "$copyright" || fail "copyright does not name '$holders'"
grep -qx 'License: Expat' "$copyright" || fail "copyright names no Expat (MIT) licence"
text=$(sed -n '/^License: /,$p' "$copyright" | tail -n +2 | sed 's/^ //; s/^\.$//')
[ "$text" = "$(sed -n '/^Permission/,$p' "$licence")" ] || fail "copyright's licence text is not LICENSE's"
# The changelog, newest first: its first entry is this version.
first=$(zcat "$usr/share/doc/duoscan/changelog.gz" | head -n1)
[ "$first" = "duoscan ($version) unstable; urgency=medium" ] || fail "changelog begins '$first', not with $version"

# 3. The manual pages: no groff warning, man renders them, every option of --help
# is described, and the version is the build's.
for page in duoscan duoscan-diff; do
  file=$usr/share/man/man1/$page.1.gz
  warnings=$(zcat "$file" | groff -ww -z -man 2>&1) || fail "$page.1: groff failed"
  [ -z "$warnings" ] || fail "$page.1: groff warns: $warnings"
  if ! MANWIDTH=80 MAN_KEEP_FORMATTING= man -l "$file" >"$work/$page.txt" 2>"$work/$page.man-errors"; then
    fail "$page.1: man -l failed: $(cat "$work/$page.man-errors")"
  fi
  [ -s "$work/$page.man-errors" ] && fail "$page.1: man -l says: $(cat "$work/$page.man-errors")"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS 'EXIT STATUS' FILES EXAMPLES 'SEE ALSO'; do
    grep -qx "$section" "$work/$page.txt" || fail "$page.1 has no $section section"
  done
  grep -qF "Duoscan $version" "$work/$page.txt" || fail "$page.1 does not name version $version"
  # Every option of --help: its short and long names, as the page shows them.
  "$usr/bin/$page" --help >"$work/$page.help"
  for option in $(grep -oE '(^|[ ,])--?[A-Za-z][-A-Za-z]*' "$work/$page.help" | tr -d ' ,' | sort -u); do
    grep -qE -- "(^|[ ,])$option([ ,=]|$)" "$work/$page.txt" || fail "$page.1 does not describe $option"
  done
done
# The recipes come from README.md whole: git's tools and Vim's diffexpr.
grep -qF 'cmd = duoscan --base \"$BASE\" --output \"$MERGED\" \"$LOCAL\" \"$REMOTE\"' "$work/duoscan.txt" \
  || fail "duoscan.1 lacks the mergetool line"
grep -qF 'set diffexpr=DuoscanDiffExpr()' "$work/duoscan-diff.txt" || fail "duoscan-diff.1 lacks the Vim recipe"

# 4. The installed programs run from there.
printf 'same\nold\n' >"$work/one.txt"
printf 'same\nnew\n' >"$work/two.txt"
status=0
output=$("$usr/bin/duoscan-diff" "$work/one.txt" "$work/two.txt") || status=$?
[ "$status" -eq 1 ] || fail "installed duoscan-diff exited $status, not 1"
[ "$output" = $'2c2\n< old\n---\n> new' ] || fail "installed duoscan-diff wrote: $output"
status=0
help=$(env -i PATH="$usr/bin:/usr/bin:/bin" duoscan --help) || status=$?
[ "$status" -eq 0 ] || fail "installed duoscan --help exited $status"
grep -q '^Usage: duoscan ' <<<"$help" || fail "installed duoscan --help printed: $help"

if [ "$failures" -ne 0 ]; then
  echo "install_test: $failures failure(s); the installed tree is in $root"
  exit 1
fi
echo "install_test: the installed tree in $root is complete"
