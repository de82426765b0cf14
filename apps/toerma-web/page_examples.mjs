// The examples menu of play.html, gathered at build time: the texts of .stm files, and every
// example of a reference page (a fenced block "```stm PICTURE"), named after the heading above
// it and its picture. Writes a script that sets toermaExamples to [{ name, text }, ...].
//   node page_examples.mjs OUTPUT.js FILE.stm... PAGE.md...
import { readFileSync, writeFileSync } from 'node:fs';
import { basename } from 'node:path';

const [output, ...sources] = process.argv.slice(2);
if (!output || sources.length === 0) {
  console.error('usage: node page_examples.mjs OUTPUT.js FILE.stm... PAGE.md...');
  process.exit(2);
}

const examples = [];
for (const source of sources) {
  const text = readFileSync(source, 'utf8');
  if (!source.endsWith('.md')) {
    examples.push({ name: `Sample: ${basename(source)}`, text });
    continue;
  }
  const lines = text.split('\n');
  let heading = '';
  let inOtherBlock = false;  // a fenced block that is no example: its lines are no headings
  for (let i = 0; i < lines.length; ++i) {
    const fence = /^```stm\s+(\S+)\.png\b/.exec(lines[i]);
    if (!fence) {
      if (lines[i].startsWith('```')) inOtherBlock = !inOtherBlock;
      const title = /^#{1,6}\s+(.*)$/.exec(lines[i]);
      if (title && !inOtherBlock) heading = title[1].replaceAll('`', '');
      continue;
    }
    const end = lines.indexOf('```', i + 1);
    if (end < 0) {
      console.error(`${source}:${i + 1}: the example is not closed`);
      process.exit(1);
    }
    examples.push({ name: `${heading}: ${basename(fence[1])}`,
                    text: lines.slice(i + 1, end).join('\n') + '\n' });
    i = end;
  }
}
writeFileSync(output, `// Made by page_examples.mjs from ${sources.map(s => basename(s)).join(', ')}.\n` +
                      `const toermaExamples = ${JSON.stringify(examples, null, 1)};\n`);
