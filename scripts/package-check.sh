#!/usr/bin/env bash
# Makes the Debian package in a build folder (default build/, already built), has lintian check
# it (an error fails), and installs it into a throwaway root with dpkg: its dependencies are
# checked against the packages of this machine, the installed capture tool must show the first
# frame of the CGA demonstration from the installed samples, and removing the package must take
# every file of it away again.
#   scripts/package-check.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "package-check: $*" >&2
  exit 1
}

rm -f "$build"/toerma_*.deb
(cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1) || {
  cat "$work/cpack.log"
  fail "cpack failed"
}
debs=("$build"/toerma_*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single toerma_*.deb"
deb=${debs[0]}
echo "package: $(basename "$deb")"

# Errors fail; warnings are shown.
lintian --no-tag-display-limit "$deb" 2>/dev/null | tee "$work/lintian.txt"
! grep -q '^E: ' "$work/lintian.txt" || fail "lintian reports errors"

# The throwaway root knows this machine's installed packages, so that the dependencies are
# checked for real; their files stay where they are, outside the root. dpkg wants to be root,
# which fakeroot lets it believe.
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(fakeroot)
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
cp /var/lib/dpkg/status "$root/var/lib/dpkg/status"
"${as_root[@]}" dpkg --root="$root" --log=/dev/null --install "$deb" >"$work/dpkg.log" 2>&1 || {
  cat "$work/dpkg.log"
  fail "the package does not install"
}
version=$(sed -n 's/^project(toerma VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ "$("$root/usr/bin/toerma-capture" --version)" = "toerma-capture $version" ] ||
  fail "the installed toerma-capture does not say version $version"
grep -qx "Path=/usr/share/toerma" "$root/usr/share/applications/toerma.desktop" ||
  fail "the desktop entry does not start toerma in /usr/share/toerma"
"$root/usr/bin/toerma-capture" --keys c --dir "$root/usr/share/toerma" --png "$work/installed.png" >/dev/null
"$build/toerma-capture" --keys c --dir "$build" --png "$work/built.png" >/dev/null
cmp -s "$work/installed.png" "$work/built.png" ||
  fail "the installed samples do not show the CGA demonstration's first frame"

"${as_root[@]}" dpkg --root="$root" --log=/dev/null --purge toerma >"$work/dpkg.log" 2>&1 || {
  cat "$work/dpkg.log"
  fail "the package does not remove"
}
left=$(find "$root" -path "$root/var" -prune -o ! -type d -print)
[ -z "$left" ] || fail "files left after removal: $left"
[ -z "$(find "$root/usr" -mindepth 1 2>/dev/null)" ] || fail "folders left after removal"
echo "package-check: lintian without errors; installed, run and removed cleanly"
