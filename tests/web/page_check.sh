#!/usr/bin/env bash
# The pages in Debian's chromium against the headless host's frames and the native tools (the
# title's page, then play.html), with the accessibility checker axe-core. Installs the locked
# npm packages (puppeteer-core and axe-core; the browser is the Debian one) first.
# Usage: tests/web/page_check.sh NATIVE_BUILD SITE_DIR
set -euo pipefail
native="$(cd "$1" && pwd)"
site="$(cd "$2" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../scripts/tally.sh"

# The frames the page must show, from the native capture tool; a program that draws for ever
# without waiting and one that beeps.
cp "$here/../../fuzz/corpus/program_file/loop.prg" "$work/loop.prg"
"$native/toerma-pack" "$here/beep.stm" -o "$work/beep.prg"
mkdir "$work/empty"
"$native/toerma-capture" --dir "$native" --png "$work/title.png"
"$native/toerma-capture" --dir "$native" --keys e --png "$work/e.png"
"$native/toerma-capture" --dir "$native" --keys c --png "$work/c.png"
# This run ends with the report of error 53, which the capture tool's status 3 tells.
status=0
"$native/toerma-capture" --dir "$work/empty" --keys c --png "$work/c-without-cga.png" \
  >/dev/null 2>&1 || status=$?
[ "$status" -eq 3 ] || give_up "the capture of c without TOERMA.CGA: status $status"

# The size the browser loads, compressed as a web server would.
wasm=$(gzip -9c "$site/toerma.wasm" | wc -c)
js=$(gzip -9c "$site/toerma.js" | wc -c)
echo "toerma.wasm and toerma.js: $(((wasm + js) / 1000)) KB with gzip -9 (wasm $((wasm / 1000)) KB, js $((js / 1000)) KB)"

(cd "$here" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --prefer-offline --no-audit --no-fund --loglevel=error)
node "$here/page_check.mjs" "$site" "$work" || fail "the title's page (page_check.mjs)"
node "$here/play_check.mjs" "$native" "$site" || fail "play.html (play_check.mjs)"
node "$here/reference_check.mjs" "$site" || fail "reference.html (reference_check.mjs)"
end_checks "the title's page and play.html as the native tools; the reference page"
