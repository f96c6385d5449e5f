// Where the main thread's time goes with many stored tasks: traces the first
// start, a few clock ticks and two searches and prints the heaviest trace events of each
// phase, with what invalidated style and layout. A diagnostic companion to
// run.mjs; prints figures, asserts nothing.
//   node bench/document/profile.mjs [--tasks 5000] [--dist dir]
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { launchChromium, seedStorage, until } from '../../e2e/browser/harness.mjs';
import { startStaticServer } from '../../e2e/browser/static-server.mjs';
import { generateTasks } from './generate-tasks.mjs';
import { findPeriodicTimer, traceEvents } from './trace-analysis.mjs';
import { closeReminders } from './close-reminders.mjs';

const { values: opts } = parseArgs({
  options: { tasks: { type: 'string', default: '5000' }, dist: { type: 'string' }, ticks: { type: 'string', default: '5' } },
});
const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const dist = path.resolve(opts.dist ?? path.join(repoRoot, 'dist'));

const categories = [
  'devtools.timeline', 'disabled-by-default-devtools.timeline', 'disabled-by-default-devtools.timeline.frame',
  'disabled-by-default-devtools.timeline.invalidationTracking', 'toplevel', 'blink.user_timing', 'v8.execute',
];

// Heaviest event names on the main thread between from and to (µs), by total
// duration, plus the invalidation reasons seen there.
function summarise(events, pid, tid, from, to) {
  const byName = new Map();
  const reasons = new Map();
  for (const e of events) {
    if (e.pid !== pid || e.tid !== tid || e.ts < from || e.ts > to) continue;
    if (e.ph === 'X' && e.name !== 'RunTask' && !e.name.startsWith('ThreadControllerImpl')) {
      const s = byName.get(e.name) ?? { total: 0, count: 0, max: 0 };
      s.total += e.dur ?? 0; s.count++; s.max = Math.max(s.max, e.dur ?? 0);
      byName.set(e.name, s);
    }
    const data = e.args?.data;
    if (e.name.includes('Invalidation') || e.name === 'ScheduleStyleRecalculation' || e.name === 'InvalidateLayout') {
      const key = `${e.name}: ${data?.reason ?? data?.changedAttribute ?? data?.changedClass ?? data?.changedId ?? data?.changedPseudo ?? ''} ${data?.nodeName ?? ''}`.trim();
      reasons.set(key, (reasons.get(key) ?? 0) + 1);
    }
  }
  const top = [...byName].sort((a, b) => b[1].total - a[1].total).slice(0, 14);
  for (const [name, s] of top) {
    console.log(`    ${name.padEnd(34)} total ${(s.total / 1000).toFixed(1).padStart(8)} ms  ×${String(s.count).padStart(5)}  max ${(s.max / 1000).toFixed(1)} ms`);
  }
  const topReasons = [...reasons].sort((a, b) => b[1] - a[1]).slice(0, 12);
  if (topReasons.length) console.log('    invalidations:');
  for (const [r, n] of topReasons) console.log(`      ${String(n).padStart(6)} × ${r}`);
}

const server = await startStaticServer({ root: dist });
const browser = await launchChromium();
const context = await browser.newContext({ viewport: { width: 1400, height: 900 }, locale: 'ru-RU' });
const page = await context.newPage();
await seedStorage(page, server.url, { vortak7_tasks: JSON.stringify(generateTasks(Number(opts.tasks))) });

await browser.startTracing(page, { categories });
await page.goto(server.url + '/', { waitUntil: 'commit' });
await until(() => page.evaluate(() => !!document.querySelector('.task-card')), { timeout: 60_000, what: 'cards' });
await page.waitForTimeout(4000);
let events = traceEvents(JSON.parse((await browser.stopTracing()).toString()));
const mainOf = (evs) => {
  const t = evs.find((e) => e.name === 'thread_name' && e.args?.name === 'CrRendererMain' && evs.some((x) => x.pid === e.pid && x.name === 'TimerFire'));
  return t ? [t.pid, t.tid] : [undefined, undefined];
};
let [pid, tid] = mainOf(events);
console.log(`first start (navigation + 4 s after the first cards), ${opts.tasks} tasks:`);
summarise(events, pid, tid, 0, Infinity);

await until(() => page.evaluate(() => !document.getElementById('boot')), { timeout: 60_000, what: 'boot end' });
await closeReminders(page);
await page.waitForTimeout(1500);
await browser.startTracing(page, { categories });
await page.waitForTimeout(Number(opts.ticks) * 1000 + 300);
events = traceEvents(JSON.parse((await browser.stopTracing()).toString()));
const fires = findPeriodicTimer(events, 1000);
[pid, tid] = fires.length ? [fires[0].pid, fires[0].tid] : mainOf(events);
console.log(`\n${fires.length} clock ticks, the 80 ms after each:`);
const inTicks = events.filter((e) => fires.some((f) => e.ts >= f.ts - 1000 && e.ts <= f.ts + 80_000));
summarise(inTicks, pid, tid, 0, Infinity);

// One search that removes about half of the cards and one that brings them back.
await page.locator('#search-input').click();
for (const [label, text] of [['typing "1" (fewer cards)', '1'], ['clearing the search (all cards back)', '']]) {
  await page.waitForTimeout(1500);
  await browser.startTracing(page, { categories });
  if (text) await page.keyboard.press(text);
  else await page.keyboard.press('Backspace');
  await page.waitForTimeout(4000);
  events = traceEvents(JSON.parse((await browser.stopTracing()).toString()));
  console.log(`\n${label}, the 4 s after the key:`);
  summarise(events, pid, tid, 0, Infinity);
}

await browser.close();
await server.close();
