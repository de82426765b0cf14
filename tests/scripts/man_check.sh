#!/bin/bash
# The manual pages in the build folder: each renders with man -l, without a warning of man or
# groff; the language's page (section 5) holds every section of the reference pages it is
# made from and every statement verb of their tables.
# Usage: man_check.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$(cd "$2" && pwd)
source "$(dirname "$0")/tally.sh"

for page in man/toerma.6 man/toerma-capture.1 man/toerma-pack.1 man/toerma-run.1 man/toerma-programs.5; do
  [[ -s $build/$page ]] || { fail "$page is not in the build folder"; continue; }
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$build/$page" >"$work/page.txt" 2>"$work/warnings.txt" ||
    fail "man cannot render $page"
  [[ ! -s $work/warnings.txt ]] || fail "$page: $(head -3 "$work/warnings.txt")"
  grep -q '^NAME' "$work/page.txt" || fail "$page has no NAME"
done

LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$build/man/toerma-programs.5" >"$work/language.txt" 2>/dev/null
for doc in programs.md program-files.md; do
  while IFS= read -r heading; do
    text=${heading#\#* }
    text=${text//\`/}
    grep -qiF -- "$text" "$work/language.txt" || fail "toerma-programs(5) lacks the section '$text' of $doc"
  done < <(grep -E '^##+ ' "$source/docs/$doc")
done
while IFS= read -r verb; do
  grep -qE "^ +$verb( |$)" "$work/language.txt" || fail "toerma-programs(5) lacks the verb $verb"
done < <(sed -n 's/^| `\([a-z_]*\)` |.*/\1/p' "$source/docs/programs.md")

end_checks ok
