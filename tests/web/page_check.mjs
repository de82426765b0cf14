// The page in a real browser: Debian's chromium, headless, driven over the DevTools protocol,
// the site served from 127.0.0.1 on a port chosen now. Usage:
//   node page_check.mjs SITE_DIR EXPECTED_DIR
// EXPECTED_DIR holds the headless host's frames (toerma-capture --png): title.png, e.png (after
// the key e) and c-without-cga.png (after c with no TOERMA.CGA). Prints the figures it
// measures; goes on after a check that fails, and exits 1 when any did.
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { tmpdir } from 'node:os';
import { accessibilityViolations, canvasRgba, check, differing, failures, frameRgba, serve, startChromium } from './harness.mjs';

const [site, expected] = process.argv.slice(2);
if (!site || !expected) {
  console.error('usage: node page_check.mjs SITE_DIR EXPECTED_DIR');
  process.exit(2);
}

// One of the frames in EXPECTED_DIR, as RGBA.
const expectedRgba = name => frameRgba(readFileSync(join(expected, name)), name);

const server = await serve(site);
const { origin } = server;
const chromium = await startChromium();
const { browser } = chromium;

const downloads = mkdtempSync(join(tmpdir(), 'toerma-page-'));
await (await browser.target().createCDPSession()).send('Browser.setDownloadBehavior',
  { behavior: 'allow', downloadPath: downloads });
async function downloaded(name) {
  const path = join(downloads, name);
  for (let i = 0; i < 100 && !existsSync(path); ++i) await new Promise(r => setTimeout(r, 50));
  return existsSync(path) ? readFileSync(path) : Buffer.alloc(0);
}

// Every request of the pages answered 404.
const notFound = new Set();
async function open(query = '', viewport = { width: 1920, height: 1080 }) {
  const page = await browser.newPage();
  // Every key press as it came out of the page's handlers: whether its default was prevented.
  await page.evaluateOnNewDocument(() => {
    window.keysPressed = [];
    window.addEventListener('keydown', e => setTimeout(() => {
      window.keysPressed.push({ key: e.key, prevented: e.defaultPrevented });
    }), { capture: true });
  });
  await page.setViewport(viewport);
  page.on('pageerror', e => check(false, `no script error: ${e.message}`));
  page.on('response', r => { if (r.status() === 404) notFound.add(r.url()); });
  await page.goto(`${origin}/${query}`);
  await page.waitForFunction(() => Module.page.shown.firstFrame !== null, { timeout: 20000 });
  return page;
}
// Lets the program take a key and draw: waits until it waits again.
const settle = page => page.waitForFunction(() => Module.page.wakeOnKey !== null ||
                                                  document.body.dataset.ended !== undefined);
async function press(page, key) {
  await page.keyboard.press(key);
  await new Promise(resolve => setTimeout(resolve, 100));
  await settle(page);
}

// A page whose TOERMA.CGA is another program, put into the page's file system before the
// program starts; the page's long tasks and beeps are counted.
async function openWithCga(path) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(program => {
    window.longestTask = 0;
    new PerformanceObserver(list => {
      for (const e of list.getEntries()) window.longestTask = Math.max(window.longestTask, e.duration);
    }).observe({ type: 'longtask' });
    window.beeps = 0;
    window.tones = 0;
    let module;
    Object.defineProperty(window, 'Module', {
      configurable: true,
      get: () => module,
      set: value => {
        if (value === module) return;  // the loader assigns it again
        module = value;
        value.preRun.push(() => FS.writeFile('/TOERMA.CGA', new Uint8Array(program)));
        const beep = value.page.beep;
        value.page.beep = () => {
          window.beeps += 1;
          if (beep()) window.tones += 1;
        };
      },
    });
  }, Array.from(readFileSync(path)));
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => Module.page.wakeOnKey !== null, { timeout: 20000 });
  return page;
}

try {
  const title = expectedRgba('title.png');
  const page = await open();
  const firstFrame = await page.evaluate(() => Module.page.shown.firstFrame);
  console.log(`first frame ${firstFrame.toFixed(0)} ms after navigation`);
  await settle(page);
  check(differing(await canvasRgba(page), title) === 0, 'the title frame: 0 pixels differ');
  const screenshot = await page.evaluate(async () =>
    Array.from(new Uint8Array(await Module.page.framePng().arrayBuffer())));
  check(Buffer.from(screenshot).equals(readFileSync(join(expected, 'title.png'))),
        'the screenshot is the PNG file of toerma-capture --png, byte for byte');

  const axe = async (p, state) => {
    const found = await accessibilityViolations(p);
    check(found.length === 0, `axe-core: no violations on index.html ${state}${found.length ? ': ' + found.join('; ') : ''}`);
  };
  await axe(page, 'at the start');

  // Idle: waiting for a key costs the main thread nothing.
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  const busy = async () => (await session.send('Performance.getMetrics')).metrics
                               .find(m => m.name === 'TaskDuration').value;
  const before = await busy();
  await new Promise(resolve => setTimeout(resolve, 5000));
  const share = (await busy() - before) / 5;
  console.log(`busy ${(100 * share).toFixed(2)} % of 5 s waiting for a key`);
  check(share <= 0.01, 'waiting for a key keeps the main thread idle (at most 1 %)');

  // The text of the screen for screen readers: the title's menu, then the demonstration's.
  const screenText = () => page.evaluate(() => document.getElementById('screen-text').textContent);
  const titleText = await screenText();
  check(titleText.includes('[C] = CGA') && titleText.includes('[Q] = DOS') &&
        await page.$eval('#screen-text', e => e.getAttribute('aria-live')) === 'polite',
        'the text of the screen holds "[C] = CGA" at the title, announced politely');
  await press(page, 'x');
  check(differing(await canvasRgba(page), title) === 0, 'x is ignored');
  await press(page, 'e');
  check(differing(await canvasRgba(page), expectedRgba('e.png')) === 0,
        'e gives the frame of toerma-capture --keys e');
  check(await screenText() !== titleText, 'and the text of the screen changes with it');
  await page.close();

  // Ctrl+Break at the title: its code 0 is read and ignored, the break stays pending, and the
  // page keeps answering while the title waits on; then c starts the CGA demonstration.
  // A page that spins answers nothing, not even the key press: then the run ends here.
  const breaking = await open();
  await settle(breaking);
  const answered = promise => Promise.race([promise.then(() => true, () => false),
                                            new Promise(resolve => setTimeout(() => resolve(false), 2000))]);
  await breaking.keyboard.down('Control');
  let slowest = await answered(breaking.keyboard.press('Pause')) ? 0 : Infinity;
  await answered(breaking.keyboard.up('Control'));
  for (let i = 0; i < 10 && slowest < Infinity; ++i) {
    const asked = Date.now();
    if (!await answered(breaking.evaluate(() => 0))) slowest = Infinity;
    slowest = Math.max(slowest, Date.now() - asked);
    await new Promise(resolve => setTimeout(resolve, 100));
  }
  console.log(`after Ctrl+Break the page answers within ${slowest} ms`);
  const waiting = slowest < 100 && await breaking.evaluate(() => Module.page.wakeOnKey !== null);
  check(waiting, 'after Ctrl+Break at the title the page answers within 100 ms and the title waits');
  if (!waiting) throw new Error('the page no longer answers after Ctrl+Break');
  const menuText = await breaking.evaluate(() => document.getElementById('screen-text').textContent);
  await press(breaking, 'c');
  check(differing(await canvasRgba(breaking), expectedRgba('c.png')) === 0,
        "then c shows the CGA demonstration's first frame");
  check(menuText.includes('[C] = CGA') &&
        await breaking.evaluate(() => document.getElementById('screen-text').textContent) !== menuText,
        'the text of the screen holds "[C] = CGA" at the title and changes after c');
  await breaking.close();

  // Keys reach the program only while the canvas has the focus; Tab takes the focus on to the
  // page's controls, and the browser keeps its own shortcuts.
  const keys = await open();
  await settle(keys);
  const focused = () => keys.evaluate(() => document.activeElement?.id || document.activeElement?.tagName);
  check(await focused() === 'screen', 'the canvas has the focus when the page has loaded');
  await keys.keyboard.press('Tab');
  check(await keys.evaluate(() => document.activeElement?.tagName) === 'BUTTON',
        'Tab moves the focus off the canvas to a control');
  await keys.keyboard.down('Shift');
  await keys.keyboard.press('Tab');
  await keys.keyboard.up('Shift');
  check(await focused() === 'screen', 'Shift+Tab brings it back');
  await keys.focus('#screenshot');
  await keys.keyboard.press('e');
  await new Promise(resolve => setTimeout(resolve, 200));
  check(differing(await canvasRgba(keys), title) === 0, 'e typed on a focused button does not reach the program');
  await keys.keyboard.press('Enter');
  check((await downloaded('toerma.png')).equals(readFileSync(join(expected, 'title.png'))),
        'Enter on the focused Screenshot button saves the PNG file');
  // The program's key handler leaves the browser's keys alone: none is prevented or typed.
  await keys.focus('#screen');
  const kept = await keys.evaluate(() => {
    const canvas = document.getElementById('screen');
    const shortcuts = [['F5'], ['r', { ctrlKey: true }], ['l', { ctrlKey: true }], ['f', { ctrlKey: true }],
                       ['+', { ctrlKey: true, shiftKey: true }], ['-', { ctrlKey: true }], ['0', { ctrlKey: true }],
                       ['ArrowLeft', { altKey: true }], ['F12'], ['w', { ctrlKey: true }]];
    const prevented = [];
    for (const [key, modifiers] of shortcuts) {
      const e = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...modifiers });
      canvas.dispatchEvent(e);
      if (e.defaultPrevented) prevented.push(key);
    }
    return { prevented, waiting: Module.page.wakeOnKey !== null };
  });
  check(kept.prevented.length === 0 && kept.waiting,
        `the browser's shortcuts are neither prevented nor typed (${kept.prevented.join(' ')})`);
  // Headless chromium reloads on no key press of the protocol, so a real F5 on the canvas is
  // shown to come out of the page's handlers as the browser sent it: the browser reloads then.
  await keys.evaluate(() => { window.keysPressed = []; });
  await keys.keyboard.press('F5');
  await new Promise(resolve => setTimeout(resolve, 100));
  check(await keys.evaluate(() => Module.page.wakeOnKey !== null &&
                                  JSON.stringify(window.keysPressed.filter(k => k.key === 'F5')) ===
                                      '[{"key":"F5","prevented":false}]'),
        'F5 on the canvas is left to the browser, which reloads the page');
  await keys.close();

  // The pace control, remembered by the browser: at the PC's pace the title builds up over
  // seconds; a key typed meanwhile waits in the type-ahead buffer for the menu.
  const paced = await browser.newPage();
  await paced.evaluateOnNewDocument(() => localStorage.setItem('toerma-pace', 'pc'));
  await paced.setViewport({ width: 1920, height: 1080 });
  paced.on('pageerror', e => check(false, `no script error: ${e.message}`));
  await paced.goto(`${origin}/`);
  await paced.waitForFunction(() => Module.page.shown.firstFrame !== null, { timeout: 20000 });
  check(await paced.$eval('#pc-pace', e => e.checked), 'the pace control shows the pace kept in the browser');
  await new Promise(resolve => setTimeout(resolve, 1000));
  const building = differing(await canvasRgba(paced), title);
  check(building > 0, `a second into the title at the PC's pace, ${building} pixels are still to come`);
  await paced.focus('#screen');
  await paced.keyboard.press('q');
  await paced.waitForFunction(() => document.body.dataset.ended === '0', { timeout: 20000 });
  check(differing(await canvasRgba(paced), title) === 0,
        'the q typed meanwhile ends the program once the title is drawn, which the canvas keeps');
  await paced.close();

  const ending = await open();
  await settle(ending);
  await press(ending, 'q');
  check(await ending.evaluate(() => document.body.dataset.ended === '0' &&
                                    document.getElementById('message').textContent
                                        .includes('The program has ended') &&
                                    document.activeElement.id === 'start-again'),
        'q ends the program, the page says so and how to start it again');
  check(differing(await canvasRgba(ending), title) === 0, 'the canvas keeps the last frame');
  await axe(ending, 'after a run');
  await ending.close();

  // Record: reached with Tab from the screen, started and stopped from the keyboard, the keys
  // going on to the program meanwhile; it saves a video of the screen in the 4:3 view.
  const recorded = await open();
  await settle(recorded);
  await recorded.evaluate(() => {
    window.saved = [];
    toermaPage.download = (blob, name) => window.saved.push({ blob, name });
  });
  const tabTo = async id => {
    await recorded.focus('#screen');
    for (let tabs = 0; tabs < 20; ++tabs) {
      await recorded.keyboard.press('Tab');
      if (await recorded.evaluate(() => document.activeElement.id) === id) return true;
    }
    return false;
  };
  check(await tabTo('record'), 'Record is reached with Tab');
  await recorded.keyboard.press('Enter');
  await axe(recorded, 'while it records');
  check(await recorded.evaluate(() => document.activeElement.id === 'screen' &&
                                      document.getElementById('record').textContent === 'Stop recording'),
        'Record starts a recording and gives the keys back to the screen');
  await new Promise(resolve => setTimeout(resolve, 1000));
  await press(recorded, 'e');
  await new Promise(resolve => setTimeout(resolve, 1000));
  await tabTo('record');
  await recorded.keyboard.press('Enter');
  await recorded.waitForFunction(() => window.saved.length === 1, { timeout: 10000 });
  const video = await recorded.evaluate(async () => {
    const { blob, name } = window.saved[0];
    const v = document.createElement('video');
    v.muted = true;
    v.src = URL.createObjectURL(blob);
    await new Promise((loaded, failed) => {
      v.onloadedmetadata = loaded;
      v.onerror = () => failed(new Error('the recording does not load as a video'));
    });
    return { name, type: blob.type, size: blob.size, width: v.videoWidth, height: v.videoHeight,
             button: document.getElementById('record').textContent,
             message: document.getElementById('message').textContent };
  });
  console.log(`recording: ${JSON.stringify(video)}`);
  check(video.name === 'toerma.webm' && video.type.startsWith('video/webm') && video.size > 0,
        'Stop recording saves a video file, toerma.webm');
  check(video.width === 1600 && video.height === 1200, 'the video is the 4:3 view, 1600x1200');
  check(video.button === 'Record' && video.message.includes('saved as toerma.webm'),
        'the button is Record again and the page says where the recording went');
  check(differing(await canvasRgba(recorded), expectedRgba('e.png')) === 0,
        'the keys typed while recording reached the program');
  await recorded.close();

  const missing = await open('?without=TOERMA.CGA');
  await settle(missing);
  await press(missing, 'c');
  check(differing(await canvasRgba(missing), expectedRgba('c-without-cga.png')) === 0,
        'without TOERMA.CGA, c shows the error report of the headless host');
  check(await missing.evaluate(() => document.getElementById('error-text').textContent) ===
            'Error 53  at pgm-ctr: 1737',
        'and the report as text under the canvas');
  check(await missing.evaluate(() => document.getElementById('error-meaning').textContent) ===
            'Error 53 means: file not found.',
        "with the error's meaning beside it");
  await axe(missing, 'with an error showing');
  await missing.close();

  // While the module loads the page says so; a module that cannot be fetched is told in words.
  const fresh = await browser.createBrowserContext();  // no service worker answers here yet
  const unloaded = await fresh.newPage();
  await unloaded.setRequestInterception(true);
  unloaded.on('request', r => {
    if (r.url().endsWith('/toerma.wasm')) setTimeout(() => r.abort(), 1000);
    else r.continue();
  });
  await unloaded.goto(`${origin}/`);
  const loadingNotice = await unloaded.$eval('#notice', e => (e.hidden ? '' : e.textContent));
  await unloaded.waitForFunction(() => document.getElementById('notice').classList.contains('problem'),
                                 { timeout: 5000 }).catch(() => null);
  const failedNotice = await unloaded.$eval('#notice', e => (e.hidden ? '' : e.textContent));
  check(loadingNotice.startsWith('Loading') && failedNotice.includes('could not be loaded'),
        `while loading the page says so ("${loadingNotice}"); a failed fetch is told: ${failedNotice}`);
  await fresh.close();

  // After a first visit the site works without a network: the service worker's cache answers.
  const away = await serve(site);
  const visit = await browser.createBrowserContext();
  const visitor = await visit.newPage();
  await visitor.goto(`${away.origin}/`);
  await visitor.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 })
    .catch(() => null);
  const cached = await visitor.evaluate(async () => {
    const names = await caches.keys();
    const manifest = await (await fetch('manifest.webmanifest')).json();
    const icons = await Promise.all(manifest.icons.map(async i => (await fetch(i.src)).ok));
    return { names, name: manifest.name, icons: icons.length > 0 && icons.every(Boolean) };
  });
  check(cached.names.length === 1 && cached.name === 'toerma' && cached.icons,
        `one cache of the site (${cached.names}), a manifest named toerma with its icons`);
  // The browser's own verdict: the manifest reads without a fault and the site can be installed
  // as an app (but that this context, a private one, installs nothing).
  const asked = await visitor.createCDPSession();
  const faults = [...(await asked.send('Page.getAppManifest')).errors.map(e => e.message),
                  ...(await asked.send('Page.getInstallabilityErrors')).installabilityErrors
                    .map(e => e.errorId).filter(id => id !== 'in-incognito')];
  check(faults.length === 0, `the browser can install the site as an app (${faults})`);
  away.close();
  await visitor.setOfflineMode(true);
  await visitor.reload();
  await visitor.waitForFunction(() => Module.page.shown.firstFrame !== null, { timeout: 20000 }).catch(() => null);
  await settle(visitor).catch(() => null);
  check(differing(await canvasRgba(visitor), title) === 0,
        'with the server gone and the network off, a reload shows the title frame: 0 pixels differ');
  await visit.close();

  // Opened from a file, the page names the command that serves it, at once.
  const local = await browser.newPage();
  await local.goto(`file://${site}/index.html`);
  await local.waitForFunction(() => document.getElementById('notice').textContent.includes('python3 -m http.server'),
                              { timeout: 3000 }).catch(() => null);
  check(await local.$eval('#notice', (e, folder) => e.textContent.includes(`python3 -m http.server -d '${folder}/' 8000`), site),
        'opened from file:// the page names the command that serves it within 3 s');
  await local.close();

  // A program that computes for ever (in place of TOERMA.CGA) leaves the page responsive: no
  // task of the page runs long.
  const looping = await openWithCga(join(expected, 'loop.prg'));
  // Each step may hang when the program keeps the page's thread: none waits longer than 5 s.
  const within = (promise, fallback) => Promise.race([
    promise.catch(() => fallback), new Promise(resolve => setTimeout(() => resolve(fallback), 5000))]);
  const pressed = await within(looping.keyboard.press('c').then(() => true), false);
  await new Promise(resolve => setTimeout(resolve, 3000));
  const started = Date.now();
  const computing = pressed && await within(
    looping.evaluate(() => Module.page.wakeOnKey === null && !document.body.dataset.ended), false);
  const answer = Date.now() - started;
  const longest = computing ? await looping.evaluate(() => window.longestTask) : Infinity;
  console.log(`computing for ever: the page answers in ${answer} ms, its longest task ${longest.toFixed(0)} ms`);
  check(computing && answer < 1000 && longest < 200,
        'a program that computes for ever leaves the page responsive');
  await within(looping.close(), null);

  // Code 7 beeps on WebAudio, the key that started the program having woken the sound.
  const beeping = await openWithCga(join(expected, 'beep.prg'));
  await press(beeping, 'c');
  check(await beeping.evaluate(() => window.beeps === 1 && window.tones === 1),
        'code 7 beeps once, with a tone on WebAudio');
  // Twenty in a row are twenty tones: the program waits while the queue is full.
  await press(beeping, 'x');
  check(await beeping.evaluate(() => window.beeps === 21 && window.tones === 21),
        'twenty beeps in a row are twenty tones, none dropped');
  await beeping.close();

  // Full screen by the button, back by F11, again by Alt+Enter.
  const full = await open();
  await settle(full);
  const fullScreen = () => full.evaluate(() => document.fullscreenElement !== null);
  const becomes = async wanted => {
    for (let i = 0; i < 50 && await fullScreen() !== wanted; ++i) {
      await new Promise(resolve => setTimeout(resolve, 100));
    }
    return await fullScreen() === wanted;
  };
  await full.click('#full-screen');
  const byButton = await becomes(true);
  await full.keyboard.press('F11');
  const byF11 = await becomes(false);
  await full.keyboard.down('Alt');
  await full.keyboard.press('Enter');
  await full.keyboard.up('Alt');
  const byAltEnter = await becomes(true);
  check(byButton && byF11 && byAltEnter, 'full screen by the button, F11 and Alt+Enter');
  await full.close();

  // The view at three page sizes: 4:3, as large as fits, every screen pixel one of the colours.
  for (const size of [{ width: 1920, height: 1080 }, { width: 800, height: 600 },
                      { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true }]) {
    const sized = await open('', size);
    await settle(sized);
    const shot = await sized.screenshot({ encoding: 'base64' });
    const report = await sized.evaluate(async data => {
      const image = new Image();
      image.src = `data:image/png;base64,${data}`;
      await image.decode();
      const box = document.getElementById('screen').getBoundingClientRect();
      const room = document.getElementById('view').getBoundingClientRect();
      const ratio = window.devicePixelRatio;
      const r = { x: Math.round(box.left * ratio), y: Math.round(box.top * ratio),
                  w: Math.round(box.width * ratio), h: Math.round(box.height * ratio) };
      const canvas = new OffscreenCanvas(image.width, image.height);
      const c = canvas.getContext('2d');
      c.drawImage(image, 0, 0);
      const pixels = c.getImageData(r.x, r.y, r.w, r.h).data;
      const colours = new Set();
      const shown = Module.page.shown.colours;
      for (let i = 0; i < 4; ++i) colours.add((shown[3 * i] << 16) | (shown[3 * i + 1] << 8) | shown[3 * i + 2]);
      let stray = 0;
      for (let p = 0; p < pixels.length; p += 4) {
        if (!colours.has((pixels[p] << 16) | (pixels[p + 1] << 8) | pixels[p + 2])) ++stray;
      }
      // The view grows in steps of 4x3 device pixels: less than one step is left over.
      const fits = Math.round(room.width * ratio) - r.w < 4 ||
                   Math.round(room.height * ratio) - r.h < 3;
      const touch = !document.getElementById('touch-keys').hidden;
      return { ...r, stray, fits, touch };
    }, shot);
    console.log(`${size.width}x${size.height}: view ${report.w}x${report.h} at ${report.x},${report.y}`);
    check(Math.abs(report.w * 3 - report.h * 4) <= 4 && report.fits, `${size.width}x${size.height}: the largest 4:3 view`);
    check(report.stray === 0, `${size.width}x${size.height}: every screen pixel of the view is one of the four colours (${report.stray} are not)`);
    if (size.hasTouch) check(report.touch, 'on a touch screen the C, E, Q and any-key buttons show');
    await sized.close();
  }

  // The touch buttons type their keys, in full screen too.
  const touched = await open('', { width: 390, height: 844, isMobile: true, hasTouch: true });
  await settle(touched);
  await touched.tap('#full-screen');
  await touched.waitForFunction(() => document.fullscreenElement !== null, { timeout: 5000 }).catch(() => null);
  await touched.tap('#touch-keys button[data-key="69"]');
  await new Promise(resolve => setTimeout(resolve, 100));
  await settle(touched);
  check(differing(await canvasRgba(touched), expectedRgba('e.png')) === 0,
        'in full screen the E button types e');
  check(await touched.evaluate(() => {
    const keys = document.getElementById('touch-keys');
    const box = keys.getBoundingClientRect();
    const small = [...document.querySelectorAll('#bar button, #bar a, #bar label')].filter(b => {
      const r = b.getBoundingClientRect();
      return r.width > 0 && (r.width < 44 || r.height < 44);
    });
    return document.fullscreenElement?.contains(keys) && box.height > 0 && small.length === 0;
  }), 'in full screen the key buttons stay on the phone, every control at least 44x44 CSS px');
  await touched.close();
  check(notFound.size === 0, `no request of the pages is answered 404, the icon's among them (${[...notFound]})`);
} finally {
  await chromium.close();
  server.close();
  rmSync(downloads, { recursive: true, force: true });
}
process.exit(failures() ? 1 : 0);
