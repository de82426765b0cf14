#!/bin/bash
# The editor files for the text form: the Vim syntax file loads in vim -es without an error,
# is chosen for *.stm and gives each piece of a fixture its token class; the TextMate grammar is
# valid JSON and gives the same classes (applied by tests/tools/editor_tokens.py). Every verb
# of the verb table is a verb to both.
# Usage: editors_check.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source=$(cd "$2" && pwd)
source "$(dirname "$0")/tally.sh"
grammar=$source/editors/textmate/toerma.tmLanguage.json
command -v vim >/dev/null || { fail "vim is not installed (see scripts/packages.txt)"; end_checks; }

cat >"$work/fixture.stm" <<'TEXT'
again:   # a label
draw_line 4C 10 -20 1.5e3 0xF0F0 # a box
print_text "a \"b\" \x07 # no comment"
locate_text - 10
jump again
read_keys key 1
draw_circle 0E 80 70 18 2 3.6 5.8
TEXT
# LINE COLUMN CLASS: the class of the piece that covers that character (none: no class).
cat >"$work/want.txt" <<'TEXT'
1 1 label
1 6 label
1 10 comment
2 1 verb
2 11 mask
2 14 number
2 17 number
2 21 number
2 27 number
2 34 comment
3 1 verb
3 12 string
3 13 string
3 15 escape
3 16 escape
3 21 escape
3 24 escape
3 26 string
4 1 verb
4 13 omitted
4 15 number
5 1 verb
5 6 label
6 1 verb
6 11 none
6 15 number
7 13 mask
7 31 number
TEXT
verbs=$(grep -o 'StatementVerb{"[a-z_]*"' "$source/services/statement_verbs.cpp" | sed 's/.*{"//; s/"//')
line=$(wc -l <"$work/fixture.stm")
for verb in $verbs; do
  echo "$verb" >>"$work/fixture.stm"
  line=$((line + 1))
  echo "$line 1 verb" >>"$work/want.txt"
done

cat >"$work/classes.vim" <<'VIM'
let s:out = ['filetype ' . &filetype]
for s:request in readfile($WANT)
  let [s:line, s:column; s:rest] = split(s:request)
  let s:name = synIDattr(synID(str2nr(s:line), str2nr(s:column), 1), 'name')
  call add(s:out, s:line . ' ' . s:column . ' ' . (s:name == '' ? 'none' : tolower(substitute(s:name, '^toerma', '', ''))))
endfor
call writefile(s:out, $GOT)
VIM
status=0
WANT=$work/want.txt GOT=$work/vim.txt vim -N -u NONE -i NONE -es \
  -c "set runtimepath^=$source/editors/vim" -c 'filetype on' -c 'syntax on' \
  -c "edit $work/fixture.stm" -c "source $work/classes.vim" -c 'qall!' >"$work/vim.out" 2>&1 || status=$?
[[ $status -eq 0 ]] || fail "vim -es ended with $status: $(cat "$work/vim.out")"
[[ -s $work/vim.txt ]] || fail "vim wrote no classes: $(cat "$work/vim.out")"
if [[ -s $work/vim.txt ]]; then
  [[ $(head -1 "$work/vim.txt") == "filetype toerma" ]] || fail "vim does not take *.stm as toerma: $(head -1 "$work/vim.txt")"
  diff <(cat "$work/want.txt") <(tail -n +2 "$work/vim.txt") >"$work/vim.diff" ||
    fail "Vim's classes differ (want, got): $(cat "$work/vim.diff")"
fi

python3 -c 'import json, sys; json.load(open(sys.argv[1]))' "$grammar" || fail "the grammar is not valid JSON"
python3 "$source/tests/tools/editor_tokens.py" "$grammar" "$work/fixture.stm" --at <"$work/want.txt" >"$work/grammar.txt" ||
  fail "the grammar could not be applied"
diff "$work/want.txt" "$work/grammar.txt" >"$work/grammar.diff" ||
  fail "the grammar's classes differ (want, got): $(cat "$work/grammar.diff")"

end_checks ok
