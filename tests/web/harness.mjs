// What the page checks share: the tally of checks, the accessibility checker (axe-core), the
// capture tool's frames as RGBA, the site
// served from 127.0.0.1 on a port chosen now, and Debian's chromium, headless, driven over the
// DevTools protocol with a profile of its own.
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { extname, join, normalize } from 'node:path';
import { tmpdir } from 'node:os';
import { inflateSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';

let failed = 0;
export function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failed += 1;
}
export const failures = () => failed;

// The accessibility checker's findings on the page as it stands, one line each (none: []).
const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
export async function accessibilityViolations(page) {
  await page.evaluate(axeSource);
  return page.evaluate(async () => (await window.axe.run(document)).violations.map(v =>
    `${v.id} (${v.impact}): ${v.nodes.map(n => n.target.join(' ')).join(', ')}`));
}

// A frame PNG of the capture tool (the bytes of the file): 320x200, indexed, 2 bits, unfiltered
// rows; as RGBA.
export function frameRgba(file, name = 'the frame') {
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
    if (rows[y * 81] !== 0) throw new Error(`${name}: row ${y} is filtered`);
    for (let x = 0; x < 320; ++x) {
      const c = (rows[y * 81 + 1 + (x >> 2)] >> (6 - 2 * (x & 3))) & 3;
      rgba.set([palette[3 * c], palette[3 * c + 1], palette[3 * c + 2], 255], 4 * (y * 320 + x));
    }
  }
  return rgba;
}

// How many of the 320x200 pixels differ between two RGBA frames.
export function differing(actual, wanted) {
  let n = 0;
  for (let p = 0; p < 320 * 200; ++p) {
    for (let k = 0; k < 4; ++k) {
      if (actual[4 * p + k] !== wanted[4 * p + k]) { ++n; break; }
    }
  }
  return n;
}

// The RGBA pixels on the page's screen canvas.
export const canvasRgba = page => page.evaluate(() => Array.from(
  document.getElementById('screen').getContext('2d').getImageData(0, 0, 320, 200).data));

// Serves the files of the site folder; the origin to load them from, and close().
export async function serve(site) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
                  '.wasm': 'application/wasm', '.png': 'image/png',
                  '.webmanifest': 'application/manifest+json' };
  const root = normalize(site + '/');
  const server = createServer((request, response) => {
    // A request for no file of the site (a folder, a name outside it, a broken escape) is
    // answered 404 and never ends the server.
    let file = null;
    try {
      const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
      const wanted = join(root, path === '/' ? 'index.html' : path);
      if (wanted.startsWith(root) && statSync(wanted).isFile()) file = wanted;
    } catch (e) { /* no such file, or no path at all */ }
    if (!file) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream' });
    response.end(readFileSync(file));
  });
  await new Promise(done => server.listen(0, '127.0.0.1', done));
  // close() also ends the connections kept open, so that nothing answers any more.
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    close: () => {
      server.close();
      server.closeAllConnections();
    },
  };
}

// Starts the browser (CHROMIUM names another than /usr/bin/chromium); close() also removes its
// profile.
export async function startChromium() {
  const profile = mkdtempSync(join(tmpdir(), 'toerma-chromium-'));
  const args = ['--headless=new', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');  // chromium refuses root otherwise
  const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                           args, headless: true, userDataDir: profile });
  return {
    browser,
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
