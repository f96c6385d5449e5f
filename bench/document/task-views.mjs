// Task-view figures of the document benchmark: with 5,000 stored tasks (due
// days spread over a year), the first draw of each view, the calendar's month
// step, the planner's day step and a search keystroke on every view. Each figure is the
// time from the input event to the end of the next frame that shows its
// effect. Run alone (after `npm run build`):
//   node bench/document/task-views.mjs [--tasks 5000] [--samples 7] [--dist dir]
// or from run.mjs, which calls measureTaskViews.
import path from 'node:path';
import { existsSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { launchChromium, seedStorage, until } from '../../e2e/browser/harness.mjs';
import { startStaticServer } from '../../e2e/browser/static-server.mjs';
import { generateTasks, localDay, prng } from './generate-tasks.mjs';
import { median } from './trace-analysis.mjs';

const ms = (v) => (Number.isFinite(v) ? `${v.toFixed(1)} ms` : 'n/a');
const line = (label, value) => console.log(`  ${label.padEnd(52)} ${value}`);
const summary = (values) => {
  const ok = values.filter(Number.isFinite);
  return ok.length ? `median ${ms(median(ok))}, worst ${ms(Math.max(...ok))} (${ok.length} samples)` : 'n/a';
};

// The benchmark's tasks with every due day moved into the year around today,
// so a month of the calendar holds about 400 of them.
export function tasksOverAYear(count, today = new Date()) {
  const rand = prng(11);
  return generateTasks(count, { today }).map((t) => ({ ...t, dueDate: localDay(today, Math.floor(rand() * 365) - 60) }));
}

// In-page helpers: the end of the next frame after now, and input → frame
// probes keyed on event timestamps (the page's own clock).
function installViewProbes() {
  const now = () => performance.now();
  const frameEnd = () =>
    new Promise((resolve) =>
      requestAnimationFrame(() => {
        const ch = new MessageChannel();
        ch.port1.onmessage = () => resolve(now());
        ch.port2.postMessage(null);
      }),
    );
  const probes = {
    frameEnd,
    // Click → end of the frame that shows what the click drew.
    async click(selector) {
      const el = document.querySelector(selector);
      const t0 = now();
      el.click();
      return (await frameEnd()) - t0;
    },
    lastEvent: {},
  };
  window.addEventListener('keydown', (e) => { probes.lastEvent.keydown = e.timeStamp; }, true);
  window.__views = probes;
}

async function bootedPage(browser, serverUrl, tasks, viewport) {
  const context = await browser.newContext({ viewport, locale: 'ru-RU' });
  await context.addInitScript(installViewProbes);
  const page = await context.newPage();
  await seedStorage(page, serverUrl, { vortak7_tasks: JSON.stringify(tasks) });
  await page.goto(serverUrl + '/');
  await until(() => page.evaluate(() => !document.getElementById('boot') && !!document.querySelector('#view-matrix .task-card')), {
    timeout: 60_000, what: 'the matrix after the boot screen',
  });
  // Due tasks bring up the reminders; close them so they cover nothing.
  await until(() => page.locator('#modal-reminder').count(), { timeout: 10_000, what: 'the reminders' }).catch(() => {});
  if (await page.locator('#modal-reminder').count()) await page.locator('#modal-reminder button', { hasText: 'ЗАКРЫТЬ' }).first().click();
  await page.waitForTimeout(1500);
  return { context, page };
}

const rest = (page) => page.waitForTimeout(400);

// One search keystroke → the end of the first frame after the view's DOM
// first changed (any change below its root: counts, cards, entries).
async function keystroke(page, viewSel, key) {
  const changed = page.evaluate(
    (sel) =>
      new Promise((resolve) => {
        const observer = new MutationObserver(() => {
          observer.disconnect();
          window.__views.frameEnd().then(resolve);
        });
        observer.observe(document.querySelector(sel), { subtree: true, childList: true, characterData: true });
      }),
    viewSel,
  );
  await page.keyboard.press(key);
  const painted = await changed;
  return painted - (await page.evaluate(() => window.__views.lastEvent.keydown));
}

export async function measureTaskViews({ browser, serverUrl, taskCount = 5000, samples = 7, viewport = { width: 1400, height: 900 } }) {
  const tasks = tasksOverAYear(taskCount);
  console.log(`\n(d) task views: ${taskCount} tasks, due days over a year; input → end of the next frame showing the effect`);
  const { context, page } = await bootedPage(browser, serverUrl, tasks, viewport);
  try {
    const firstDraw = { kanban: [], calendar: [], planner: [], matrix: [] };
    for (let i = 0; i < Math.min(samples, 5); i++) {
      for (const view of ['kanban', 'calendar', 'planner', 'matrix']) {
        firstDraw[view].push(await page.evaluate((v) => window.__views.click(`.nav-tab[data-view="${v}"]`), view));
        await rest(page);
      }
    }
    for (const [view, values] of Object.entries(firstDraw)) line(`first draw of the ${view} (tab click → frame; goal ≤ 1000 ms)`, summary(values));

    const month = [];
    await page.evaluate(() => window.__views.click('.nav-tab[data-view="calendar"]'));
    for (let i = 0; i < samples; i++) {
      month.push(await page.evaluate((dir) => window.__views.click(dir), i % 2 ? '#cal-prev' : '#cal-next'));
      await rest(page);
    }
    const entries = await page.evaluate(() => document.querySelectorAll('.cal-task-dot').length);
    line(`calendar month step (${entries} entries drawn)`, summary(month));

    const day = [];
    await page.evaluate(() => window.__views.click('.nav-tab[data-view="planner"]'));
    for (let i = 0; i < samples; i++) {
      day.push(await page.evaluate(() => window.__views.click('#plan-next')));
      await rest(page);
    }
    line('planner day step (goal: within one 16 ms frame)', summary(day));

    for (const view of ['matrix', 'kanban', 'calendar', 'planner']) {
      await page.evaluate((v) => window.__views.click(`.nav-tab[data-view="${v}"]`), view);
      await page.waitForTimeout(1000);
      await page.locator('#search-input').click();
      const keys = [];
      for (const key of ['1', '2', 'Backspace', 'Backspace']) {
        keys.push(await keystroke(page, `#view-${view}`, key));
        await page.waitForTimeout(600);
      }
      line(`${view}: search keystroke → first changed frame (≤ 100 ms)`, summary(keys));
    }
  } finally {
    await context.close();
  }
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const { values: opts } = parseArgs({
    options: { tasks: { type: 'string', default: '5000' }, samples: { type: 'string', default: '7' }, dist: { type: 'string' } },
  });
  const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
  const dist = path.resolve(opts.dist ?? path.join(repoRoot, 'dist'));
  if (!existsSync(path.join(dist, 'index.html'))) {
    console.error(`no built document in ${dist}: run "npm run build" first`);
    process.exit(2);
  }
  const server = await startStaticServer({ root: dist });
  const browser = await launchChromium();
  try {
    console.log(`Task views benchmark, Chromium ${browser.version()} headless`);
    await measureTaskViews({ browser, serverUrl: server.url, taskCount: Number(opts.tasks), samples: Number(opts.samples) });
  } finally {
    await browser.close();
    await server.close();
  }
}
