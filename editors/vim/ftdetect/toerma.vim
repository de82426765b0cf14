" The text form of toerma programs: files named *.stm.
autocmd BufNewFile,BufRead *.stm setfiletype toerma
