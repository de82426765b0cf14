// Writes the site's service worker (sw.js) from its template: every file of the site folder,
// cached on the first visit and answered from the cache after it, so that the pages work
// without a network. The cache is named after a digest of the files, so that the worker of a
// new build caches them anew and removes the old cache.
// Usage: node page_offline.mjs SITE_DIR TEMPLATE
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [site, template] = process.argv.slice(2);
const files = readdirSync(site, { recursive: true, withFileTypes: true })
  .filter(entry => entry.isFile())
  .map(entry => join(entry.parentPath ?? entry.path, entry.name).slice(site.length + 1))
  .filter(name => name !== 'sw.js')
  .sort();
const digest = createHash('sha256');
for (const name of files) digest.update(name).update('\0').update(readFileSync(join(site, name)));
const worker = readFileSync(template, 'utf8')
  .replace('@TOERMA_CACHE@', `toerma-${digest.digest('hex').slice(0, 16)}`)
  .replace('@TOERMA_FILES@', JSON.stringify(['./', ...files]));
writeFileSync(join(site, 'sw.js'), worker);
