// Shared pieces of the browser tests: the served document, Debian's Chromium,
// pages that record what they log and request, and storage seeding.
import path from 'node:path';
import { existsSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { before, after } from 'node:test';
import { chromium } from 'playwright-core';
import { startStaticServer } from './static-server.mjs';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');

export const chromiumPath = process.env.CHROMIUM_PATH ?? '/usr/bin/chromium';

// Every host name resolves to nothing, so no request can leave this machine even
// if the document asked for one; loopback addresses are literal and unaffected.
export const chromiumArgs = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1',
];

// Playwright gives every launched browser a fresh temporary profile and removes
// it on close, so no state leaks between runs.
export function launchChromium() {
  return chromium.launch({ executablePath: chromiumPath, headless: true, args: chromiumArgs });
}

// The document under test: BASE_URL when the caller already serves it,
// otherwise dist/ served here for the life of the test file.
export async function serveDocument() {
  if (process.env.BASE_URL) {
    return { url: process.env.BASE_URL.replace(/\/$/, ''), close: async () => {} };
  }
  const root = path.join(repoRoot, 'dist');
  if (!existsSync(path.join(root, 'index.html'))) {
    throw new Error(`no built document in ${root}: run "npm run build" first`);
  }
  return startStaticServer({ root });
}

// Chromium and the served document for the tests of one describe block, both
// closed after it; `use` receives them once both are up.
export function browserForSuite(use) {
  let browser, server;
  before(async () => {
    server = await serveDocument();
    browser = await launchChromium();
    use({ browser, server });
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });
}

// A page in its own context (own storage) that records console messages, page
// errors, policy violations and every request it makes.
// `clock`: install a fake clock with these options; `paused: true` also
// pauses it before anything runs, so no timer fires until the test moves it.
export async function openRecordedPage(browser, { viewport = { width: 1400, height: 900 }, clock } = {}) {
  const context = await browser.newContext({ viewport, locale: 'ru-RU' });
  const record = { console: [], pageErrors: [], requests: [] };
  context.on('request', (r) => record.requests.push(r.url()));
  await context.addInitScript(() => {
    window.__policyViolations = [];
    document.addEventListener('securitypolicyviolation', (e) => {
      window.__policyViolations.push(`${e.violatedDirective} ${e.blockedURI}`);
    });
  });
  if (clock) {
    const { paused = false, ...install } = clock;
    const installedAt = Date.now();
    await context.clock.install(install);
    if (paused) await pauseRunningClock(context.clock, install.time ?? installedAt, installedAt);
  }
  const page = await context.newPage();
  page.on('console', (m) => record.console.push({ type: m.type(), text: m.text() }));
  page.on('pageerror', (e) => record.pageErrors.push(String(e)));
  return { context, page, record };
}

// An installed clock runs with real time until it is paused, and pauseAt
// refuses a moment the clock has already passed. The real time since the
// install bounds how far the fake clock can have gone; the margin covers the
// call's own way to the browser and grows until a moment ahead of the clock is
// accepted, so no machine is too slow for it. Resolves to the paused moment.
async function pauseRunningClock(clock, time, installedAt) {
  for (let margin = 1_000; ; margin *= 4) {
    const target = new Date(new Date(time).getTime() + (Date.now() - installedAt) + margin);
    try {
      await clock.pauseAt(target);
      return target;
    } catch (error) {
      if (!/fast-forward to the past/.test(String(error)) || margin > 3_600_000) throw error;
    }
  }
}

// Puts entries into the document origin's local storage before the document
// first runs: a blank page is answered for one path of the origin, so the
// document's start-up sees exactly these entries.
export async function seedStorage(page, baseUrl, entries) {
  const blank = `${baseUrl}/__seed_blank__`;
  await page.route(blank, (route) =>
    route.fulfill({ status: 200, contentType: 'text/html', body: '<!doctype html><title>seed</title>' }),
  );
  await page.goto(blank);
  await page.evaluate((pairs) => {
    localStorage.clear();
    for (const [k, v] of pairs) localStorage.setItem(k, v);
  }, Object.entries(entries));
  await page.unroute(blank);
}

// A recorded page at 09:00 on Tuesday 10 March 2026 (a fake clock) over the
// given local storage, past the boot screen, once the matrix is drawn (with
// the task `readyId` on it, when given).
export async function openBoard(browser, server, storage, { readyId } = {}) {
  const { context, page, record } = await openRecordedPage(browser, {
    viewport: { width: 1400, height: 900 },
    clock: { time: new Date('2026-03-10T09:00:00') },
  });
  await seedStorage(page, server.url, storage);
  await page.goto(server.url + '/');
  await until(() => page.evaluate(() => document.getElementById('boot') !== null), { what: 'the boot screen' });
  await page.clock.fastForward(7000);
  await until(
    () =>
      page.evaluate(
        (id) => document.getElementById('boot') === null && !!document.querySelector(id ? `#view-matrix [data-id="${id}"]` : '#view-matrix'),
        readyId ?? null,
      ),
    { what: readyId ? 'the matrix with the seeded cards' : 'the matrix' },
  );
  return { context, page, record };
}

// The board over `tasks` in local storage, once the first of them is drawn.
export const openSeededBoard = (browser, server, tasks) =>
  openBoard(browser, server, { vortak7_tasks: JSON.stringify(tasks) }, { readyId: tasks[0].id });

// Polls fn (run in node, usually wrapping page.evaluate) until it returns a
// truthy value; fails with the last value seen. Real-time polling keeps this
// independent of any fake clock installed in the page.
export async function until(fn, { timeout = 30_000, interval = 25, what = 'condition' } = {}) {
  const deadline = Date.now() + timeout;
  let last;
  for (;;) {
    last = await fn();
    if (last) return last;
    if (Date.now() > deadline) {
      throw new Error(`timed out waiting for ${what}; last value: ${JSON.stringify(last)}`);
    }
    await new Promise((r) => setTimeout(r, interval));
  }
}

// Lets the page finish the work that a fired timer queued (React commits run in
// a later task), measured in real time so a paused fake clock does not stall it.
export async function settle(page, ms = 150) {
  await new Promise((r) => setTimeout(r, ms));
  await page.evaluate(() => new Promise((r) => {
    const ch = new MessageChannel();
    ch.port1.onmessage = () => r();
    ch.port2.postMessage(null);
  }));
}

// Resolves a CSS value through the engine, so colours and shadows compare in
// the computed form whatever the stylesheet's spelling (#fff vs #ffffff).
export async function computedOf(page, property, value) {
  return page.evaluate(([prop, val]) => {
    const probe = document.createElement('div');
    probe.style.setProperty(prop, val);
    document.body.appendChild(probe);
    const out = getComputedStyle(probe).getPropertyValue(prop);
    probe.remove();
    return out;
  }, [property, value]);
}

export const bootLines = [
  '> ИНИЦИАЛИЗАЦИЯ СИСТЕМЫ VORTAK-7...',
  '> ЗАГРУЗКА ТАКТИЧЕСКОЙ БАЗЫ ДАННЫХ...',
  '> ПОДКЛЮЧЕНИЕ НЕЙРОННОГО ИНТЕРФЕЙСА...',
  '> КАЛИБРОВКА МАТРИЦЫ...',
  '> РАЗВЁРТЫВАНИЕ КАНБАН-ПРОТОКОЛА...',
  '> СИНХРОНИЗАЦИЯ ТЕМПОРАЛЬНОГО КАЛЕНДАРЯ...',
  '> АКТИВАЦИЯ МОДУЛЯ ПЛАНИРОВАНИЯ...',
  '> ВСЕ СИСТЕМЫ В НОРМЕ.',
  '> ДОБРО ПОЖАЛОВАТЬ КАРДЕЛОН .',
  '> ДОСТУП РАЗРЕШЁН.',
];

export const bootLineIntervalMs = 450;
export const bootDurationMs = 6000;
