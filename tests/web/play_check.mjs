// play.html in Debian's chromium against the native tools: a program typed into the editor
// draws what toerma-capture --program draws of the same text, a refused text and a run-time
// error mark their lines with the tools' words, a share link restores the program, and the
// downloads are toerma-pack's program file and toerma-capture's PNG file. Usage:
//   node play_check.mjs NATIVE_BUILD SITE_DIR
// Exits 1 on the first check that fails.
import { createServer } from 'node:http';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { extname, join, normalize, resolve } from 'node:path';
import { tmpdir } from 'node:os';
import { inflateSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';

const [native, site] = process.argv.slice(2).map(p => resolve(p));
if (!native || !site) {
  console.error('usage: node play_check.mjs NATIVE_BUILD SITE_DIR');
  process.exit(2);
}

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures += 1;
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

// A frame PNG of the capture tool: 320x200, indexed, 2 bits, unfiltered rows; as RGBA.
function frameRgba(file) {
  let palette = null;
  const idat = [];
  for (let at = 8; at < file.length;) {
    const length = file.readUInt32BE(at);
    const type = file.toString('latin1', at + 4, at + 8);
    const data = file.subarray(at + 8, at + 8 + length);
    if (type === 'PLTE') palette = data;
    if (type === 'IDAT') idat.push(data);
    at += 12 + length;
  }
  const rows = inflateSync(Buffer.concat(idat));
  const rgba = new Uint8Array(320 * 200 * 4);
  for (let y = 0; y < 200; ++y) {
    for (let x = 0; x < 320; ++x) {
      const c = (rows[y * 81 + 1 + (x >> 2)] >> (6 - 2 * (x & 3))) & 3;
      rgba.set([palette[3 * c], palette[3 * c + 1], palette[3 * c + 2], 255], 4 * (y * 320 + x));
    }
  }
  return rgba;
}
function differing(actual, wanted) {
  let n = 0;
  for (let p = 0; p < 320 * 200; ++p) {
    for (let k = 0; k < 4; ++k) {
      if (actual[4 * p + k] !== wanted[4 * p + k]) { ++n; break; }
    }
  }
  return n;
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
                '.wasm': 'application/wasm' };
const server = createServer((request, response) => {
  const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
  const file = join(site, path === '/' ? 'index.html' : path);
  if (!file.startsWith(normalize(site)) || !existsSync(file)) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream' });
  response.end(readFileSync(file));
});
await new Promise(done => server.listen(0, '127.0.0.1', done));
const origin = `http://127.0.0.1:${server.address().port}`;

const profile = mkdtempSync(join(tmpdir(), 'toerma-chromium-'));
const args = ['--headless=new', '--disable-gpu', '--no-first-run', '--disable-background-networking',
              '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
if (process.getuid?.() === 0) args.push('--no-sandbox');  // chromium refuses root otherwise
const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                         args, headless: true, userDataDir: profile });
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
const canvasRgba = page => page.evaluate(() => Array.from(
  document.getElementById('screen').getContext('2d').getImageData(0, 0, 320, 200).data));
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

  // Typed, run with Ctrl+Enter, keys on the canvas, Stop.
  await typeProgram(page, keyProgram);
  await runByKeys(page);
  check(differing(await canvasRgba(page), frameRgba(captured(keyProgram).png)) === 0,
        'a typed program draws what toerma-capture --program draws: 0 pixels differ');
  await page.focus('#screen');
  await page.keyboard.press('x');
  await new Promise(done => setTimeout(done, 50));
  await settle(page);
  check(differing(await canvasRgba(page), frameRgba(captured(keyProgram, 'x').png)) === 0,
        'a key typed on the canvas goes to the program, as --keys x');
  await page.click('#stop');
  await page.waitForFunction(() => document.body.dataset.state === 'idle', { timeout: 5000 });
  check(await text(page, 'status') === 'Stopped.', 'Stop ends the waiting program');
  await page.click('#download-png');
  check((await downloaded('program.png')).equals(captured(keyProgram, 'x').png),
        'the PNG download is the file of toerma-capture --png');

  // A program that draws for ever without waiting leaves the page free, and Stop ends it.
  await typeProgram(page, 'set_screen_mode 1\nL:\ndraw_line 4E 0 0 319 199 1\njump L\n');
  await page.click('#run');
  await new Promise(done => setTimeout(done, 300));
  check(await page.evaluate(() => document.body.dataset.state) === 'running', 'a program that never waits runs on');
  await page.click('#stop');
  await page.waitForFunction(() => document.body.dataset.state === 'idle', { timeout: 5000 });
  check(await text(page, 'status') === 'Stopped.', 'and Stop ends it');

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

  // The program file download: toerma-pack's bytes.
  await shared.click('#download-program');
  nativeRun('toerma-pack', endingProgram, ['-o', 'packed.prg']);
  check((await downloaded('TOERMA.CGA')).equals(readFileSync(join(work, 'packed.prg'))),
        "the downloaded program file is toerma-pack's output, byte for byte");
  check([...requested].every(o => o === origin), 'nothing is asked of another server');
  await shared.close();
  await page.close();
} finally {
  await browser.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
  rmSync(work, { recursive: true, force: true });
}
process.exit(failures ? 1 : 0);
