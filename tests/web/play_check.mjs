// play.html in Debian's chromium against the native tools: a program typed into the editor
// draws what toerma-capture --program draws of the same text, a refused text and a run-time
// error mark their lines with the tools' words, a share link restores the program, and the
// downloads are toerma-pack's program file and toerma-capture's PNG file. Usage:
//   node play_check.mjs NATIVE_BUILD SITE_DIR
// Goes on after a check that fails, and exits 1 when any did.
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { tmpdir } from 'node:os';
import { deflateRawSync } from 'node:zlib';
import { accessibilityViolations, canvasRgba, check, differing, failures, frameRgba, serve, startChromium } from './harness.mjs';

const [native, site] = process.argv.slice(2).map(p => resolve(p));
if (!native || !site) {
  console.error('usage: node play_check.mjs NATIVE_BUILD SITE_DIR');
  process.exit(2);
}

// Draws, then waits for a key; after it, a second line, then waits again.
const keyProgram = `set_screen_mode 1
set_colours 0 1
draw_circle 08 160 100 40 1 # a cyan disc
fill_area 03 160 100 1 1
locate_text 2 2
print_text "Hallo"
read_keys key 1
draw_line 4C 10 10 100 60 2
read_keys key 1
`;
const refusedProgram = 'set_screen_mode 1\nset_colours 0 1\ndraw_circl 08 80 70 30 1\n';
const failingProgram = 'set_screen_mode 1\nlocate_text 30 1\n';
// Ends by itself: the canvas keeps its last frame.
const endingProgram = `set_screen_mode 1
run_draw_string "C2 BM20,20 R80 D60 L80 U60 BM40,40 P2,2"
`;

// What the native tools make of a text saved as program.stm (the name the page gives it).
const work = mkdtempSync(join(tmpdir(), 'toerma-play-'));
function nativeRun(tool, text, args) {
  writeFileSync(join(work, 'program.stm'), text);
  return spawnSync(join(native, tool), ['program.stm', ...args], { cwd: work, encoding: 'latin1' });
}
// The page's program sees no environment variables, so neither does the capture's.
function captured(text, keys = '', more = []) {
  const png = join(work, 'frame.png');
  rmSync(png, { force: true });
  writeFileSync(join(work, 'program.stm'), text);
  const r = spawnSync(join(native, 'toerma-capture'),
                      ['--program', 'program.stm', '--keys', keys, '--png', png, ...more],
                      { cwd: work, encoding: 'utf8', env: {} });
  return { png: readFileSync(png), stderr: r.stderr, status: r.status };
}

const server = await serve(site);
const { origin } = server;
const chromium = await startChromium();
const { browser } = chromium;

const downloads = join(work, 'downloads');
await (await browser.target().createCDPSession()).send('Browser.setDownloadBehavior',
  { behavior: 'allow', downloadPath: downloads });

// Nothing but the page's own files is asked for.
const requested = new Set();
async function open(url) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  page.on('pageerror', e => check(false, `no script error: ${e.message}`));
  page.on('request', r => requested.add(new URL(r.url()).origin));
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.state === 'idle', { timeout: 20000 });
  return page;
}
// Waits until the program waits for a key or the run has ended.
const settle = page => page.waitForFunction(() => Module.page.wakeOnKey !== null ||
                                                  document.body.dataset.state === 'idle');
async function typeProgram(page, text) {
  await page.evaluate(() => { document.getElementById('source').value = ''; });
  await page.type('#source', text);
}
async function runByKeys(page) {
  await page.focus('#source');
  await page.keyboard.down('Control');
  await page.keyboard.press('Enter');
  await page.keyboard.up('Control');
  await new Promise(done => setTimeout(done, 50));
  await settle(page);
}
const text = (page, id) => page.evaluate(i => {
  const e = document.getElementById(i);
  return e.hidden ? null : e.textContent;
}, id);
const markedLines = page => page.evaluate(() =>
  Array.from(document.querySelectorAll('#gutter .marked'), e => Number(e.dataset.line)));
async function downloaded(name) {
  const path = join(downloads, name);
  for (let i = 0; i < 100 && !existsSync(path); ++i) await new Promise(r => setTimeout(r, 50));
  return existsSync(path) ? readFileSync(path) : Buffer.alloc(0);
}

try {
  const page = await open(`${origin}/play.html`);
  check(await page.$eval('#source', e => e.value.length > 0), 'the page opens with an example');
  check(await page.evaluate(() => document.getElementById('examples').options.length) === 1 + 2 + 10,
        'the examples menu holds the two samples and the examples of the reference');

  const axe = async state => {
    const found = await accessibilityViolations(page);
    check(found.length === 0, `axe-core: no violations on play.html ${state}${found.length ? ': ' + found.join('; ') : ''}`);
  };
  await axe('at the start');

  // The verb of the caret's line explained beside the editor; a figure verb's mask bit by bit.
  const helpAt = async (text, line) => {
    await typeProgram(page, text);
    await page.evaluate(n => {
      const editor = document.getElementById('source');
      const at = editor.value.split('\n').slice(0, n - 1).join('\n').length + (n > 1 ? 1 : 0);
      editor.focus();
      editor.setSelectionRange(at + 2, at + 2);
    }, line);
    await new Promise(done => setTimeout(done, 50));
    return page.$eval('#verb-help', e => (e.hidden ? '' : e.textContent));
  };
  const helpText = 'set_screen_mode 1\ndraw_line 5D 10 10 50 0 1 0xF0F0\nprint_text "a"\n';
  const lineHelp = await helpAt(helpText, 2);
  check(lineHelp.startsWith('draw_line 5D x1 y1 x2 y2 colour style — 40 x1 y1 are written'),
        `the line beside the editor explains draw_line 5D: ${lineHelp}`);
  const printHelp = await helpAt(helpText, 3);
  check(printHelp.startsWith('print_text — a string.'), `and print_text: ${printHelp}`);

  // Typed, run with Ctrl+Enter, keys on the canvas, Stop.
  await typeProgram(page, keyProgram);
  await runByKeys(page);
  check(differing(await canvasRgba(page), frameRgba(captured(keyProgram).png)) === 0,
        'a typed program draws what toerma-capture --program draws: 0 pixels differ');
  check(await page.$eval('#download-png', b => !b.disabled), 'PNG works while the program runs on');
  // The text in colour, by the editors' token classes: the figure verb and its mask, numbers, a
  // comment, a string.
  const coloured = await page.evaluate(() => Array.from(document.querySelectorAll('#colours span'),
                                                         s => `${s.className}:${s.textContent}`));
  for (const piece of ['tok-verb:draw_circle', 'tok-mask:08', 'tok-number:160', 'tok-comment:# a cyan disc',
                       'tok-verb:draw_line', 'tok-mask:4C',
                       'tok-string:"Hallo"', 'tok-verb:read_keys']) {
    check(coloured.includes(piece), `the editor shows ${piece} in its colour`);
  }
  await page.focus('#screen');
  await page.keyboard.press('x');
  await new Promise(done => setTimeout(done, 50));
  await settle(page);
  check(differing(await canvasRgba(page), frameRgba(captured(keyProgram, 'x').png)) === 0,
        'a key typed on the canvas goes to the program, as --keys x');
  await page.click('#stop');
  await page.waitForFunction(() => document.body.dataset.state === 'idle', { timeout: 5000 });
  check(await text(page, 'status') === 'Stopped.', 'Stop ends the waiting program');
  await axe('after a run');
  await page.click('#download-png');
  check((await downloaded('program.png')).equals(captured(keyProgram, 'x').png),
        'the PNG download is the file of toerma-capture --png');
  await page.type('#source', '# more');
  check(await text(page, 'status') === 'The text has changed since the last run: Run draws it.',
        `an edit after a run: the status line no longer tells that run (${await text(page, 'status')})`);

  // A program that draws for ever without waiting leaves the page free, and Stop ends it.
  await typeProgram(page, 'set_screen_mode 1\nL:\ndraw_line 4E 0 0 319 199 1\njump L\n');
  await page.click('#run');
  await new Promise(done => setTimeout(done, 300));
  check(await page.evaluate(() => document.body.dataset.state) === 'running', 'a program that never waits runs on');
  await page.click('#stop');
  await page.waitForFunction(() => document.body.dataset.state === 'idle', { timeout: 5000 });
  check(await text(page, 'status') === 'Stopped.', 'and Stop ends it');

  // The keyboard alone: a run that ends gives the focus back to the text; during a run Tab leaves
  // the canvas and Ctrl+. stops a program that never waits.
  const activeId = () => page.evaluate(() => document.activeElement?.id);
  const editorRing = () => page.$eval('#editor', e => getComputedStyle(e).outlineStyle);
  check(await activeId() === 'source' && await editorRing() === 'solid',
        'after a run ends the editor has the focus, and shows it');
  await page.focus('#source');
  await page.keyboard.down('Control');
  await page.keyboard.press('Enter');
  await page.keyboard.up('Control');
  await new Promise(done => setTimeout(done, 300));
  check(await activeId() === 'screen' && await editorRing() === 'none', 'a run gives the canvas the focus');
  await page.keyboard.press('Tab');
  check(await activeId() !== 'screen', 'Tab leaves the canvas during a run');
  await page.focus('#screen');
  await page.keyboard.down('Control');
  await page.keyboard.press('.');
  await page.keyboard.up('Control');
  await page.waitForFunction(() => document.body.dataset.state === 'idle', { timeout: 5000 });
  check(await text(page, 'status') === 'Stopped.' && await activeId() === 'source',
        'Ctrl+. on the canvas stops a program that never waits, and the editor has the focus');

  // While a program computes the canvas shows the frame as it stands: a line drawn before a
  // loop that reads no keys, as the same line before a key wait.
  const lineProgram = 'set_screen_mode 1\nset_colours 0 1\ndraw_line 4C 20 30 300 170 2\n';
  await typeProgram(page, lineProgram + 'forever:\njump forever\n');
  await page.click('#run');
  const lineFrame = frameRgba(captured(lineProgram + 'read_keys key 1\n').png);
  let liveDiffering = -1;
  for (let i = 0; i < 20 && liveDiffering !== 0; ++i) {
    await new Promise(done => setTimeout(done, 50));
    liveDiffering = differing(await canvasRgba(page), lineFrame);
  }
  check(liveDiffering === 0 && await page.evaluate(() => document.body.dataset.state) === 'running',
        `the canvas shows a line drawn before a loop within a second, while it runs (${liveDiffering} pixels differ)`);
  await page.click('#stop');
  await page.waitForFunction(() => document.body.dataset.state === 'idle', { timeout: 5000 });

  // At the PC's pace a fill of the whole screen takes seconds, shown as it paints; the control
  // is remembered by the browser, and Stop ends the run at once.
  const fillProgram = 'set_screen_mode 1\nset_colours 0 1\nfill_area 02 0 0 1\nread_keys key 1\n';
  await page.click('#pc-pace');
  check(await page.evaluate(() => localStorage.getItem('toerma-pace')) === 'pc',
        'the pace control is kept in the browser\'s storage');
  await typeProgram(page, fillProgram);
  await page.click('#run');
  await new Promise(done => setTimeout(done, 600));
  const filling = differing(await canvasRgba(page), frameRgba(captured(fillProgram).png));
  check(filling > 0 && filling < 64000 && await page.evaluate(() => Module.page.wakeOnKey === null),
        `at the PC's pace the fill is seen half done (${filling} pixels still to paint)`);
  const stopAt = Date.now();
  await page.click('#stop');
  await page.waitForFunction(() => document.body.dataset.state === 'idle', { timeout: 5000 });
  check(Date.now() - stopAt < 1000, `Stop ends a run at the PC's pace at once (${Date.now() - stopAt} ms)`);
  await page.click('#pc-pace');

  // Ctrl+Break while a program waits: its code 0 is read, the break stays pending, and the
  // next wait leaves the page free.
  await typeProgram(page, 'set_screen_mode 1\nread_keys k 1\nread_keys k 1\n');
  await runByKeys(page);
  // A page that spins answers nothing, not even the key press: then the run ends here.
  const answered = promise => Promise.race([promise.catch(() => false),
                                            new Promise(done => setTimeout(() => done(false), 2000))]);
  await page.focus('#screen');
  await page.keyboard.down('Control');
  const pressed = await answered(page.keyboard.press('Pause').then(() => true));
  await answered(page.keyboard.up('Control'));
  await new Promise(done => setTimeout(done, 300));
  const asked = Date.now();
  const waits = pressed && await answered(page.evaluate(() => document.body.dataset.state === 'running' &&
                                                               Module.page.wakeOnKey !== null));
  check(waits && Date.now() - asked < 100, 'after Ctrl+Break the program waits on and the page answers within 100 ms');
  if (!waits) throw new Error('the page no longer answers after Ctrl+Break');
  await page.click('#stop');
  await page.waitForFunction(() => document.body.dataset.state === 'idle', { timeout: 5000 });

  // On the title picture, as --after-title starts it.
  const onTitle = 'run_draw_string "C3 BM20,20 R80 D60 L80 U60"\n';
  await typeProgram(page, onTitle);
  await page.click('#after-title');
  await runByKeys(page);
  check(differing(await canvasRgba(page), frameRgba(captured(onTitle, '', ['--after-title']).png)) === 0,
        'on the title picture, the frame of toerma-capture --after-title');
  await page.click('#after-title');

  // A refused text: line 3 marked with toerma-pack's words.
  await typeProgram(page, refusedProgram);
  await page.click('#run');
  await page.waitForFunction(() => document.body.dataset.state === 'idle');
  const packed = nativeRun('toerma-pack', refusedProgram, ['-o', 'x.prg']);
  check(packed.status === 1 && await text(page, 'text-message') === packed.stderr.trimEnd().replace(/^toerma-pack: /, ''),
        `a refused text shows toerma-pack's message: ${await text(page, 'text-message')}`);
  check(JSON.stringify(await markedLines(page)) === '[3]', 'and marks line 3');

  // A run-time error on line 2: marked, the report under the canvas, then the tool's line.
  await typeProgram(page, failingProgram);
  check(JSON.stringify(await markedLines(page)) === '[]', 'editing clears the mark');
  await runByKeys(page);
  const failed = captured(failingProgram);
  const [report, place] = failed.stderr.trimEnd().split('\n').map(line => line.trimEnd());
  check(differing(await canvasRgba(page), frameRgba(failed.png)) === 0,
        'a run-time error shows the report on the canvas as toerma-capture does');
  check(await text(page, 'report') === report, `the report under the canvas: ${report}`);
  check(await text(page, 'place') === place.replace(/^toerma-capture: /, ''),
        `and the tool's line under it: ${place}`);
  check(JSON.stringify(await markedLines(page)) === '[2]', 'and line 2 is marked');
  await axe('with an error showing');
  // A run that never reaches the graphics screen, ended or failed, says where drawing starts;
  // one that reached it (the failing program above) does not.
  check(await text(page, 'status') === 'The program ended with a run-time error.',
        `a run-time error after set_screen_mode 1: ${await text(page, 'status')}`);
  for (const [program, said] of [
    ['print_text "hi"\n', 'The program has ended without showing the graphics screen'],
    ['draw_line 40 0 0 10 10\n', 'The program ended with a run-time error before it showed the graphics screen'],
  ]) {
    await typeProgram(page, program);
    await runByKeys(page);
    await page.waitForFunction(() => document.body.dataset.state === 'idle', { timeout: 5000 });
    check(await text(page, 'status') === `${said}: a program draws only after set_screen_mode 1.`,
          `${JSON.stringify(program)} without the graphics screen: ${await text(page, 'status')}`);
  }

  // Share: a new page of the link has the text and draws the same frame.
  await typeProgram(page, endingProgram);
  await page.click('#share');
  await page.waitForFunction(() => !document.getElementById('share-link').hidden);
  const link = await page.$eval('#share-link', e => e.value);
  check(/#program=[A-Za-z0-9_-]+$/.test(link), `the link carries the program compressed (${link.length} characters)`);
  const shared = await open(link);
  check(await shared.$eval('#source', e => e.value) === endingProgram, 'the link restores the text');
  await shared.click('#run');
  await shared.waitForFunction(() => document.body.dataset.state === 'idle');
  check(differing(await canvasRgba(shared), frameRgba(captured(endingProgram).png)) === 0,
        'and draws the frame of toerma-capture --program');

  // A short link that inflates to far more than any program's text is refused, not loaded.
  const bomb = deflateRawSync(Buffer.alloc(16 << 20, 0x41)).toString('base64url');
  const burst = await open(`${origin}/play.html#program=${bomb}`);
  check(await burst.$eval('#source', e => e.value.length) < 4 * 65535,
        `a link that inflates to 16 MB leaves the editor as it was (${bomb.length} characters)`);
  await burst.close();

  // The program file download: toerma-pack's bytes.
  await shared.click('#download-program');
  nativeRun('toerma-pack', endingProgram, ['-o', 'packed.prg']);
  check((await downloaded('TOERMA.CGA')).equals(readFileSync(join(work, 'packed.prg'))),
        "the downloaded program file is toerma-pack's output, byte for byte");
  // The writer's text is never lost: the first edit after opening a link drops the link, and
  // the text survives a reload; an example chosen can be undone.
  const mine = 'set_screen_mode 1\n# mine\n';
  await typeProgram(shared, mine);
  check(await shared.evaluate(() => location.hash) === '', 'the first edit drops the link from the address');
  await shared.reload();
  await shared.waitForFunction(() => document.body.dataset.state === 'idle', { timeout: 20000 });
  check(await shared.$eval('#source', e => e.value) === mine, 'an edit made after opening a link survives a reload');
  const example = await shared.evaluate(() => toermaExamples[3].text);
  await shared.select('#examples', '3');
  check(await shared.$eval('#source', e => e.value) === example &&
        await shared.$eval('#undo-example', b => !b.hidden), 'an example replaces the text, and Undo is offered');
  await shared.click('#undo-example');
  check(await shared.$eval('#source', e => e.value) === mine, 'Undo brings the text before the example back');

  // Big texts are refused at once: a paste of 5 MB, a link of 1.5 MB.
  const pasteMs = await shared.evaluate(() => {
    const editor = document.getElementById('source');
    editor.focus();
    const clipboardData = new DataTransfer();
    clipboardData.setData('text/plain', 'print_newline\n'.repeat(5 << 20 >> 4));
    const start = performance.now();
    editor.dispatchEvent(new ClipboardEvent('paste', { clipboardData, bubbles: true, cancelable: true }));
    return performance.now() - start;
  });
  check(pasteMs < 1000 && await shared.$eval('#source', e => e.value) === mine &&
        (await text(shared, 'status')).startsWith('The text would be longer than any program'),
        `a paste of 5 MB is refused within a second (${Math.round(pasteMs)} ms), the text kept`);
  const long = await open(`${origin}/play.html#text=${'A'.repeat(1500000)}`);
  check((await text(long, 'status')).startsWith("The link's text is longer than any program's text can be."),
        `a link of 1.5 MB is refused: ${await text(long, 'status')}`);
  await long.close();
  // A damaged link keeps its warning, and says what the editor holds instead.
  const damaged = await open(`${origin}/play.html#program=AAAA`);
  check((await text(damaged, 'status')).startsWith('The link is damaged: it carries no program.'),
        `a damaged link keeps its warning once the page is ready: ${await text(damaged, 'status')}`);
  await damaged.close();

  check([...requested].every(o => o === origin), 'nothing is asked of another server');

  // On a phone: the key buttons and the field of letters type into a waiting program.
  const phone = await browser.newPage();
  await phone.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await phone.goto(`${origin}/play.html`);
  await phone.waitForFunction(() => document.body.dataset.state === 'idle', { timeout: 20000 });
  await typeProgram(phone, keyProgram);
  await phone.tap('#run');
  await settle(phone);
  await phone.tap('#touch-keys button[data-key="32"]');
  await new Promise(done => setTimeout(done, 50));
  await settle(phone);
  const tapped = differing(await canvasRgba(phone), frameRgba(captured(keyProgram, ' ').png));
  await phone.tap('#full-screen');
  await phone.waitForFunction(() => document.fullscreenElement !== null, { timeout: 5000 }).catch(() => null);
  await phone.tap('#type-keys');
  await phone.keyboard.type('x');
  await phone.waitForFunction(() => document.body.dataset.state === 'idle', { timeout: 5000 }).catch(() => null);
  check(tapped === 0 && differing(await canvasRgba(phone), frameRgba(captured(keyProgram, ' x').png)) === 0,
        'on a phone the Space button and, in full screen, the field of letters type into the waiting program');
  check(await phone.evaluate(() => {
    const small = [...document.querySelectorAll('button, select, #touch-keys input')].filter(b => {
      const r = b.getBoundingClientRect();
      return r.width > 0 && (r.width < 44 || r.height < 44);
    });
    const screen = document.getElementById('screen').getBoundingClientRect();
    return document.fullscreenElement?.contains(document.getElementById('touch-keys')) && small.length === 0 &&
           Math.abs(screen.width * 3 - screen.height * 4) < 4;
  }), 'in full screen the key buttons stay with the 4:3 screen, every control at least 44x44 CSS px');
  await phone.close();

  // Opened from a file, the page names the command that serves it.
  const local = await browser.newPage();
  await local.goto(`file://${site}/play.html`);
  check(await local.$eval('#status', e => e.textContent.includes('python3 -m http.server')),
        'opened from file:// the page names the command that serves it');
  await local.close();
  await shared.close();
  await page.close();
} finally {
  await chromium.close();
  server.close();
  rmSync(work, { recursive: true, force: true });
}
process.exit(failures() ? 1 : 0);
