// The TextMate grammar of the text form (editors/textmate/toerma.tmLanguage.json) for the
// editor's colours in play.html, so that the page classes the text as the editors do. Writes a
// script that sets toermaGrammar to the grammar.
//   node page_grammar.mjs OUTPUT.js GRAMMAR.json
import { readFileSync, writeFileSync } from 'node:fs';

const [output, grammar] = process.argv.slice(2);
if (!output || !grammar) {
  console.error('usage: node page_grammar.mjs OUTPUT.js GRAMMAR.json');
  process.exit(2);
}
const parsed = JSON.parse(readFileSync(grammar, 'utf8'));
writeFileSync(output, `// Made from ${grammar.split('/').slice(-3).join('/')} at build time.\n` +
                      `'use strict';\nvar toermaGrammar = ${JSON.stringify(parsed)};\n`);
