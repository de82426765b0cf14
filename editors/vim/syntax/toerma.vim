" Vim syntax file for the text form of toerma programs (docs/programs.md): one statement a
" line, a verb and its arguments; NAME: lines are labels; # starts a comment outside a string.
" The token classes are those of the TextMate grammar beside it and of the playground: verb,
" mask, number, string, escape, label, omitted, comment.
if exists("b:current_syntax")
  finish
endif

syn case match

" The figure verbs take a mask of two hexadecimal digits first; a jump takes a label.
syn keyword toermaVerb draw_line draw_circle fill_area nextgroup=toermaMask skipwhite
syn keyword toermaVerb jump nextgroup=toermaLabel skipwhite
syn keyword toermaVerb set_screen_mode set_colours clear_screen run_draw_string locate_text
syn keyword toermaVerb print_text print_newline check_pending_error assign_text read_keys
syn keyword toermaVerb to_upper_case jump_if_equal run_program end_program

syn match toermaMask /\x\x\ze\%(\s\|#\|$\)/ contained
syn match toermaLabel /\h\w*/ contained
syn match toermaLabel /^\s*\h\w*:\ze\s*\%(#.*\)\=$/

" Whole words only: an integer (decimal or 0x hexadecimal) or a real, and "-" for an argument
" left out.
syn match toermaNumber /\%(^\|\s\)\@1<=[+-]\=\%(0x\x\+\|\d\+\%(\.\d\+\)\=\%([eE][+-]\=\d\+\)\=\)\ze\%(\s\|#\|$\)/
syn match toermaOmitted /\%(^\|\s\)\@1<=-\ze\%(\s\|#\|$\)/

syn match toermaEscape /\\\%(x\x\x\|\\\|"\)/ contained
syn region toermaString start=/"/ end=/"/ end=/$/ contains=toermaEscape oneline

syn match toermaComment /#.*$/

hi def link toermaVerb Statement
hi def link toermaMask Constant
hi def link toermaNumber Number
hi def link toermaOmitted Special
hi def link toermaString String
hi def link toermaEscape SpecialChar
hi def link toermaLabel Label
hi def link toermaComment Comment

let b:current_syntax = "toerma"
