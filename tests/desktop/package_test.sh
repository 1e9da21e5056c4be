#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package as a user gets it: scripts/package makes it, its file list
# and control fields are checked (dpkg-deb -c, -f), lintian finds no error and no
# warning in it, and appstreamcli (offline: --no-net) accepts its metainfo; where
# the machine allows (root, apt-get, no duoscan package installed already) it is
# installed with apt-get, run, offered for text files and folders, completed in
# bash, and removed again; a trap purges it whatever happens on the way.
#   tests/desktop/package_test.sh
set -euo pipefail
cd "$(dirname "$0")/../.."

failures=0
fail() {
  echo "package_test: $*"
  failures=$((failures + 1))
}

deb=$(scripts/package | tail -n1)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)
architecture=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "duoscan_${version}_${architecture}.deb" ] || fail "package is named $(basename "$deb")"

# 1. The files: those of installed_files.txt under /usr, owned by root, programs
# executable and stripped, everything else read-only data.
expected=$(sed 's|^|./usr/|' tests/desktop/installed_files.txt | LC_ALL=C sort)
listing=$(dpkg-deb -c "$deb")
actual=$(awk '$1 !~ /^d/ { print $6 }' <<<"$listing" | LC_ALL=C sort)
if [ "$actual" != "$expected" ]; then
  fail "package files differ (left: missing, right: unexpected):"
  comm -3 <(echo "$expected") <(echo "$actual") | sed 's/^/    /'
fi
while read -r mode owner _ _ _ path _; do
  [ "$owner" = root/root ] || fail "$path is owned by $owner"
  case $path in
    */) want=drwxr-xr-x ;;
    ./usr/bin/*) want=-rwxr-xr-x ;;
    *) want=-rw-r--r-- ;;
  esac
  [ "$mode" = "$want" ] || fail "$path has mode $mode, not $want"
done <<<"$listing"
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
for program in duoscan duoscan-diff; do
  file "$unpacked/usr/bin/$program" | grep -q ', stripped' || fail "usr/bin/$program is not stripped"
done

# 2. The control fields: the build's version, and run-time dependencies found in
# the programs' libraries (C and C++ run time, Qt), each with its least version.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = duoscan ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', the build's is $version"
[ "$(field Architecture)" = "$architecture" ] || fail "Architecture is '$(field Architecture)'"
depends=$(field Depends)
for library in libc6 libstdc++6 libgcc-s1 libqt6core6 libqt6gui6 libqt6widgets6; do
  grep -qE "(^|, )${library//+/\\+} \(>= [^)]+\)(,|$)" <<<"$depends" || fail "Depends lacks '$library (>= ...)': $depends"
done
grep -qE -- '-dev\b|qt6-base|cmake|gtest' <<<"$depends" && fail "Depends names a build tool: $depends"
grep -q 'fonts-wqy-microhei' <<<"$(field Recommends)" || fail "Recommends lacks the CJK font"

# 3. A packager's checks: lintian (no override: it finds nothing above info) and
# the metainfo against the desktop entry of the package's own tree.
for tool in lintian appstreamcli; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (scripts/install-deps installs it)"
done
if command -v lintian >/dev/null 2>&1; then
  status=0
  tags=$(lintian --fail-on error,warning "$deb" 2>&1) || status=$?
  tags=$(grep -v '^running with root privileges' <<<"$tags" || true)
  if [ "$status" -ne 0 ]; then
    fail "lintian (status $status):"
    sed 's/^/    /' <<<"$tags"
  elif [ -n "$tags" ]; then
    echo "package_test: lintian says: $tags"
  fi
fi
if command -v appstreamcli >/dev/null 2>&1 && ! validation=$(appstreamcli validate-tree --no-net --strict "$unpacked" 2>&1); then
  fail "appstreamcli validate-tree: $validation"
fi

# 4. apt-get install and remove, where the machine allows it.
if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null 2>&1; then
  echo "package_test: not root or no apt-get: the package is not installed here"
elif dpkg-query -W -f='${Status}' duoscan 2>/dev/null | grep -q 'installed'; then
  echo "package_test: a duoscan package is installed already: left as it is"
else
  # One round trip at a time on this machine; the trap leaves no package behind.
  exec 9>/tmp/duoscan-package-test.lock
  flock -w 600 9
  apt=(apt-get -o DPkg::Lock::Timeout=300 -y -qq --no-install-recommends)
  export DEBIAN_FRONTEND=noninteractive
  trap 'rm -rf "$unpacked"; dpkg --purge duoscan >/dev/null 2>&1 || true' EXIT
  trap 'exit 1' INT TERM HUP
  if ! "${apt[@]}" install "$(realpath "$deb")" >"$unpacked/apt-install.log" 2>&1; then
    fail "apt-get install failed:"
    sed 's/^/    /' "$unpacked/apt-install.log"
  else
    [ "$(dpkg-query -W -f='${Version}' duoscan)" = "$version" ] || fail "dpkg does not list duoscan $version"
    for path in $(sed 's|^|/usr/|' tests/desktop/installed_files.txt); do
      [ -e "$path" ] || fail "$path is not installed"
    done
    printf 'a\nb\n' >"$unpacked/one"
    printf 'a\nc\n' >"$unpacked/two"
    status=0
    output=$(cd / && env -i PATH=/usr/bin:/bin duoscan-diff "$unpacked/one" "$unpacked/two") || status=$?
    [ "$status" -eq 1 ] && [ "$output" = $'2c2\n< b\n---\n> c' ] || fail "installed duoscan-diff: status $status, output $output"
    env -i PATH=/usr/bin:/bin duoscan --help | grep -q '^Usage: duoscan ' || fail "installed duoscan --help failed"
    man -w duoscan 2>/dev/null | grep -q '^/usr/share/man/man1/duoscan.1.gz$' || fail "man does not find duoscan(1)"
    # File managers' "Open With" reads the cache that dpkg's trigger rebuilds.
    for type in text/plain inode/directory; do
      grep -qE "^$type=(.*;)?duoscan\.desktop;" /usr/share/applications/mimeinfo.cache 2>/dev/null \
        || fail "the installed desktop entry is not offered for $type"
    done
    appstreamcli validate --no-net --strict /usr/share/metainfo/*duoscan*.metainfo.xml >"$unpacked/appstream.log" 2>&1 \
      || fail "appstreamcli validate of the installed metainfo: $(cat "$unpacked/appstream.log")"
    tests/desktop/completion_test.sh /usr/share /usr/bin "$unpacked/completion" || fail "completion of the installed programs"
    if ! "${apt[@]}" remove --purge duoscan >"$unpacked/apt-remove.log" 2>&1; then
      fail "apt-get remove failed:"
      sed 's/^/    /' "$unpacked/apt-remove.log"
    fi
    dpkg-query -W -f='${Status}' duoscan 2>/dev/null | grep -q 'installed' && fail "duoscan is still installed"
    for path in $(sed 's|^|/usr/|' tests/desktop/installed_files.txt); do
      [ -e "$path" ] && fail "$path is left after removal"
    done
    grep -q 'duoscan\.desktop' /usr/share/applications/mimeinfo.cache 2>/dev/null \
      && fail "the MIME cache still offers duoscan after removal"
    echo "package_test: installed with apt-get, ran, and removed"
  fi
fi

if [ "$failures" -ne 0 ]; then
  echo "package_test: $failures failure(s) in $deb"
  exit 1
fi
echo "package_test: $deb is complete"
