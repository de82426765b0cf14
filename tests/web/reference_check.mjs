// reference.html, the reference as a page of the site, in Debian's chromium: every picture of
// an example is there at its size and has its text, every link inside the page reaches a
// heading, the headings' ids are unique, the tables have column headers, axe-core finds
// nothing, and the page links back to play.html, which links to it. Usage:
//   node reference_check.mjs SITE_DIR
// Exits 1 when a check fails.
import { resolve } from 'node:path';
import { accessibilityViolations, check, failures, serve, startChromium } from './harness.mjs';

const site = process.argv[2] && resolve(process.argv[2]);
if (!site) {
  console.error('usage: node reference_check.mjs SITE_DIR');
  process.exit(2);
}

const server = await serve(site);
const chromium = await startChromium();
try {
  const page = await chromium.browser.newPage();
  await page.goto(`${server.origin}/reference.html`, { waitUntil: 'load' });
  const found = await page.evaluate(() => {
    const pictures = [...document.images];
    const ids = [...document.querySelectorAll('[id]')].map(e => e.id);
    const links = [...document.querySelectorAll('a[href^="#"]')].map(a => a.getAttribute('href'));
    return {
      title: document.title,
      lang: document.documentElement.lang,
      pictures: pictures.length,
      unloaded: pictures.filter(p => p.naturalWidth !== 320 || p.naturalHeight !== 200).map(p => p.src),
      withoutText: pictures.filter(p => !p.alt).map(p => p.src),
      duplicateIds: ids.filter((id, i) => ids.indexOf(id) !== i),
      brokenLinks: links.filter(href => !document.getElementById(href.slice(1))),
      tablesWithoutHeaders: [...document.querySelectorAll('table')].filter(t => !t.querySelector('th')).length,
      verbs: [...document.querySelectorAll('td:first-child code')].map(c => c.textContent),
      play: !!document.querySelector('nav a[href="play.html"]'),
    };
  });
  check(found.title.startsWith('Writing programs'), `the title is '${found.title}'`);
  check(found.lang === 'en', 'the page names its language');
  check(found.pictures >= 10, `${found.pictures} pictures of the examples (10 or more)`);
  check(found.unloaded.length === 0, `every picture shown at 320x200${found.unloaded.length ? '; not: ' + found.unloaded.join(', ') : ''}`);
  check(found.withoutText.length === 0, `every picture has its text${found.withoutText.length ? '; not: ' + found.withoutText.join(', ') : ''}`);
  check(found.duplicateIds.length === 0, `every id given once${found.duplicateIds.length ? '; twice: ' + found.duplicateIds.join(', ') : ''}`);
  check(found.brokenLinks.length === 0, `every link inside the page reaches a heading${found.brokenLinks.length ? '; not: ' + found.brokenLinks.join(', ') : ''}`);
  check(found.tablesWithoutHeaders === 0, `every table has column headers (${found.tablesWithoutHeaders} without)`);
  for (const verb of ['set_screen_mode', 'locate_text', 'read_keys', 'run_program']) {
    check(found.verbs.includes(verb), `the statement tables hold ${verb}`);
  }
  check(found.play, 'the page links back to play.html');
  const violations = await accessibilityViolations(page);
  check(violations.length === 0, `axe-core: no violations on reference.html${violations.length ? ': ' + violations.join('; ') : ''}`);
  await page.goto(`${server.origin}/play.html`, { waitUntil: 'domcontentloaded' });
  check(await page.evaluate(() => !!document.querySelector('header a[href="reference.html"]')),
        'play.html links to the reference');
} finally {
  await chromium.close();
  server.close();
}
process.exit(failures() ? 1 : 0);
