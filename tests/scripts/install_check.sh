#!/usr/bin/env bash
# `cmake --install` into a temporary prefix: the installed capture tool shows the first frame
# of the CGA demonstration from the installed samples, exactly as the build's does; the desktop
# entry is valid and starts toerma among those samples; each manual page renders without a
# warning; the tools say the project's version. Arguments: BUILD_DIR SOURCE_DIR.
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
source "$(dirname "$0")/tally.sh"
for tool in desktop-file-validate man; do
  command -v "$tool" >/dev/null || fail "$tool is missing (see scripts/packages.txt)"
done

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || give_up "cmake --install failed"
for file in bin/toerma bin/toerma-capture bin/toerma-pack bin/toerma-run share/toerma/TOERMA.CGA \
  share/vim/vimfiles/syntax/toerma.vim share/vim/vimfiles/ftdetect/toerma.vim \
  share/toerma/editors/toerma.tmLanguage.json \
  share/toerma/TOERMA.EGA share/icons/hicolor/48x48/apps/toerma.png \
  share/doc/toerma/copyright share/doc/toerma/examples/cga.stm; do
  [ -s "$prefix/$file" ] || fail "$file is not installed"
done

"$prefix/bin/toerma-capture" --keys c --dir "$prefix/share/toerma" --png "$work/installed.png" \
  >/dev/null || fail "the installed toerma-capture failed"
"$build/toerma-capture" --keys c --dir "$build" --png "$work/built.png" >/dev/null
cmp -s "$work/installed.png" "$work/built.png" ||
  fail "the installed samples do not show the CGA demonstration's first frame"
"$build/toerma-capture" --keys q --png "$work/title.png" >/dev/null
! cmp -s "$work/installed.png" "$work/title.png" || fail "C at the title did not start TOERMA.CGA"

entry=$prefix/share/applications/toerma.desktop
desktop-file-validate "$entry" || fail "the desktop entry is not valid"
grep -qx "Path=$prefix/share/toerma" "$entry" || fail "the desktop entry does not start in the samples"
grep -qx "Exec=toerma" "$entry" || fail "the desktop entry does not start toerma"

for page in man6/toerma.6 man1/toerma-capture.1 man1/toerma-pack.1 man1/toerma-run.1 man5/toerma-programs.5; do
  [ -s "$prefix/share/man/$page.gz" ] || fail "$page is not installed"
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$prefix/share/man/$page.gz" \
    >"$work/page.txt" 2>"$work/warnings.txt" || fail "man cannot render $page"
  [ ! -s "$work/warnings.txt" ] || fail "$page: $(head -3 "$work/warnings.txt")"
  # The commands' pages tell their exit status; the language's page (section 5) has none to tell.
  [[ $page == man5/* ]] || grep -q '^EXIT STATUS' "$work/page.txt" || fail "$page has no exit status"
done
grep -q "$prefix/share/toerma" <(zcat "$prefix/share/man/man6/toerma.6.gz") ||
  fail "toerma(6) does not name the installed samples"

version=$(sed -n 's/^project(toerma VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
for tool in toerma-capture toerma-pack toerma-run; do
  [ "$("$prefix/bin/$tool" --version)" = "$tool $version" ] || fail "$tool --version is not $version"
done
end_checks "installed; the CGA demonstration from the installed samples; desktop entry and" \
" manual pages valid; version $version"
