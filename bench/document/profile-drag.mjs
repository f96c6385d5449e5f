// Where the main thread's time goes when a card is picked up and when it is
// dropped, with many stored tasks: for each, the heaviest trace events and the
// script functions with the most time. A diagnostic companion to
// task-views.mjs; prints figures, asserts nothing. Function names read best
// from an unminified build:
//   npx vite build --minify false --outDir /tmp/unminified
//   node bench/document/profile-drag.mjs [--tasks 5000] [--dist dir] [--view matrix|kanban]
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { launchChromium } from '../../e2e/browser/harness.mjs';
import { startStaticServer } from '../../e2e/browser/static-server.mjs';
import { closeReminders } from './close-reminders.mjs';
import { bootedPage, centre, mouseOf, tasksOverAYear } from './task-views.mjs';
import { traceEvents } from './trace-analysis.mjs';
import { summariseProfile, summariseTrace } from './trace-summary.mjs';

const { values: opts } = parseArgs({
  options: { tasks: { type: 'string', default: '5000' }, dist: { type: 'string' }, view: { type: 'string', default: 'matrix' } },
});
const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const dist = path.resolve(opts.dist ?? path.join(repoRoot, 'dist'));
const lists = { matrix: ['#q1-tasks', '#q2-tasks'], kanban: ['#kb-tasks-backlog', '#kb-tasks-inprogress'] }[opts.view];
if (!lists) throw new Error(`--view must be matrix or kanban, got ${opts.view}`);

const categories = [
  'devtools.timeline', 'disabled-by-default-devtools.timeline', 'toplevel', 'v8.execute', 'blink.user_timing',
  'disabled-by-default-devtools.timeline.invalidationTracking',
];

const server = await startStaticServer({ root: dist });
const browser = await launchChromium();
const { page, context } = await bootedPage(browser, server.url, tasksOverAYear(Number(opts.tasks)), { width: 1400, height: 900 });
await page.evaluate((v) => document.querySelector(`.nav-tab[data-view="${v}"]`).click(), opts.view);
await page.waitForTimeout(1500);
await closeReminders(page);
const cdp = await context.newCDPSession(page);
const mouse = mouseOf(cdp);
await cdp.send('Profiler.enable');
await cdp.send('Profiler.setSamplingInterval', { interval: 100 });

// Traces `act`, marked at its start, and prints where the time went.
async function profiled(label, act) {
  await browser.startTracing(page, { categories });
  await cdp.send('Profiler.start');
  await page.evaluate(() => performance.mark('drag-action'));
  await act();
  await page.waitForTimeout(600);
  const { profile } = await cdp.send('Profiler.stop');
  const events = traceEvents(JSON.parse((await browser.stopTracing()).toString()));
  console.log(`\n${opts.view}: ${label}:`);
  summariseTrace(events, 'drag-action');
  summariseProfile(profile, Number(process.env.PROFILE_LINES ?? 14));
}

const [from, to] = lists;
const id = await page.evaluate((sel) => document.querySelector(`${sel} .task-card`).dataset.id, from);
const start = await centre(page, `${from} [data-id="${id}"]`);
const target = await centre(page, to);
await mouse.press(start);
await mouse.move({ x: start.x + 2, y: start.y + 2 });
await page.waitForTimeout(300);
await profiled('drag start (the move past the threshold)', () => mouse.move({ x: start.x + 8, y: start.y + 8 }));
for (let i = 1; i <= 6; i++) await mouse.move({ x: start.x + ((target.x - start.x) * i) / 6, y: start.y + ((target.y - start.y) * i) / 6 });
await page.waitForTimeout(300);
await profiled('drop (the release over the other list)', () => mouse.release(target));

await browser.close();
await server.close();
