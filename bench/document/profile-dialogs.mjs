// Where the main thread's time goes when a dialog opens or the form saves with
// many stored tasks: for each action, the heaviest trace events (script, style,
// layout, paint) and the script functions with the most self time. A
// diagnostic companion to dialogs.mjs; prints figures, asserts nothing.
// Function names read best from an unminified build:
//   npx vite build --minify false --outDir /tmp/unminified
//   node bench/document/profile-dialogs.mjs [--tasks 5000] [--dist dir] [--only form,save,detail,export]
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { launchChromium, seedStorage, until } from '../../e2e/browser/harness.mjs';
import { startStaticServer } from '../../e2e/browser/static-server.mjs';
import { generateTasks } from './generate-tasks.mjs';
import { traceEvents } from './trace-analysis.mjs';
import { closeReminders } from './close-reminders.mjs';

const { values: opts } = parseArgs({
  options: {
    tasks: { type: 'string', default: '5000' },
    dist: { type: 'string' },
    only: { type: 'string', default: 'form,save,detail,export' },
  },
});
const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const dist = path.resolve(opts.dist ?? path.join(repoRoot, 'dist'));
const only = new Set(opts.only.split(','));

const categories = [
  'devtools.timeline', 'disabled-by-default-devtools.timeline', 'toplevel', 'v8.execute', 'blink.user_timing',
  'disabled-by-default-devtools.timeline.invalidationTracking',
];

// Only what runs from the action's mark to this long after it counts.
const WINDOW_US = 400_000;

// Heaviest event names on the busiest renderer main thread, by total duration.
function summariseTrace(events) {
  const perThread = new Map();
  for (const e of events) {
    if (e.ph !== 'X' || e.name !== 'RunTask') continue;
    const key = `${e.pid}:${e.tid}`;
    perThread.set(key, (perThread.get(key) ?? 0) + (e.dur ?? 0));
  }
  const [busiest] = [...perThread].sort((a, b) => b[1] - a[1]);
  if (!busiest) return;
  const [pid, tid] = busiest[0].split(':').map(Number);
  const mark = events.find((e) => e.name === 'dialog-action');
  const from = mark ? mark.ts : 0;
  const to = mark ? from + WINDOW_US : Infinity;
  console.log(`    (trace events from the action to ${mark ? WINDOW_US / 1000 : '∞'} ms after it)`);
  const byName = new Map();
  for (const e of events) {
    if (e.pid !== pid || e.tid !== tid || e.ph !== 'X' || e.ts < from || e.ts > to || e.name.startsWith('ThreadControllerImpl')) continue;
    const s = byName.get(e.name) ?? { total: 0, count: 0, max: 0 };
    s.total += e.dur ?? 0; s.count++; s.max = Math.max(s.max, e.dur ?? 0);
    byName.set(e.name, s);
  }
  for (const [name, s] of [...byName].sort((a, b) => b[1].total - a[1].total).slice(0, 12)) {
    console.log(`    ${name.padEnd(34)} total ${(s.total / 1000).toFixed(1).padStart(8)} ms  ×${String(s.count).padStart(5)}  max ${(s.max / 1000).toFixed(1)} ms`);
  }
  // How much each style recalculation and layout had to visit, and what invalidated them.
  const inWindow = events.filter((e) => e.pid === pid && e.tid === tid && e.ts >= from && e.ts <= to);
  for (const e of inWindow.filter((x) => x.ph === 'X' && ['UpdateLayoutTree', 'Layout'].includes(x.name) && x.dur > 2000)) {
    const a = e.args ?? {};
    const detail = e.name === 'Layout'
      ? `dirty ${a.beginData?.dirtyObjects} of ${a.beginData?.totalObjects} objects`
      : `${a.elementCount ?? '?'} elements`;
    console.log(`      ${e.name} at +${((e.ts - from) / 1000).toFixed(1)} ms: ${(e.dur / 1000).toFixed(1)} ms, ${detail}`);
  }
  const reasons = new Map();
  for (const e of inWindow) {
    if (!(e.name.includes('Invalidation') || e.name === 'ScheduleStyleRecalculation' || e.name === 'InvalidateLayout')) continue;
    const data = e.args?.data;
    const key = `${e.name}: ${data?.reason ?? data?.changedAttribute ?? data?.changedClass ?? data?.changedId ?? data?.changedPseudo ?? ''} ${data?.nodeName ?? ''}`.trim();
    reasons.set(key, (reasons.get(key) ?? 0) + 1);
  }
  for (const [r, n] of [...reasons].sort((a, b) => b[1] - a[1]).slice(0, 10)) console.log(`      ${String(n).padStart(6)} × ${r}`);
}

// Functions with the most self time in a CPU profile, and the ones with the
// most total time (self plus what they call).
function summariseProfile(profile) {
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children ?? []) parent.set(c, n.id);
  const self = new Map();
  const dt = profile.timeDeltas;
  profile.samples.forEach((id, i) => self.set(id, (self.get(id) ?? 0) + (dt[i + 1] ?? 0)));
  const name = (n) => `${n.callFrame.functionName || '(anonymous)'} ${path.basename(n.callFrame.url || '')}:${n.callFrame.lineNumber + 1}`;
  const selfBy = new Map();
  const totalBy = new Map();
  for (const [id, t] of self) {
    const n = byId.get(id);
    selfBy.set(name(n), (selfBy.get(name(n)) ?? 0) + t);
    const seen = new Set();
    for (let cur = id; cur !== undefined; cur = parent.get(cur)) {
      const k = name(byId.get(cur));
      if (seen.has(k)) continue;
      seen.add(k);
      totalBy.set(k, (totalBy.get(k) ?? 0) + t);
    }
  }
  const print = (title, map) => {
    console.log(`    ${title}:`);
    for (const [k, t] of [...map].sort((a, b) => b[1] - a[1]).slice(0, 14)) console.log(`      ${(t / 1000).toFixed(1).padStart(8)} ms  ${k}`);
  };
  print('self time', selfBy);
  print('total time', totalBy);
}

const server = await startStaticServer({ root: dist });
const browser = await launchChromium();
const context = await browser.newContext({ viewport: { width: 1400, height: 900 }, locale: 'ru-RU' });
await context.addInitScript(() => { window.alert = () => {}; });
const page = await context.newPage();
await seedStorage(page, server.url, { vortak7_tasks: JSON.stringify(generateTasks(Number(opts.tasks))) });
await page.goto(server.url + '/');
await until(() => page.evaluate(() => !document.getElementById('boot') && !!document.querySelector('#view-matrix .task-card')), {
  timeout: 60_000, what: 'the matrix after the boot screen',
});
await closeReminders(page);
await page.waitForTimeout(1500);
const cdp = await context.newCDPSession(page);
await cdp.send('Profiler.enable');
await cdp.send('Profiler.setSamplingInterval', { interval: 100 });

async function profiled(label, act, settleMs = 1500) {
  await page.waitForTimeout(500);
  await browser.startTracing(page, { categories });
  await cdp.send('Profiler.start');
  await page.evaluate(`performance.mark('dialog-action'); (${act})()`);
  await page.waitForTimeout(settleMs);
  const { profile } = await cdp.send('Profiler.stop');
  const events = traceEvents(JSON.parse((await browser.stopTracing()).toString()));
  console.log(`\n${label}:`);
  summariseTrace(events);
  summariseProfile(profile);
}

if (only.has('form') || only.has('save')) {
  await profiled('open the task form', () => document.querySelector('.btn-add').click());
  await page.fill('#task-title', 'Замер');
  if (only.has('save')) {
    await profiled('save the form', () => document.querySelector('#modal-task .modal-footer .btn-save').click());
  } else {
    await page.keyboard.press('Escape');
  }
}
if (only.has('detail')) {
  await profiled('open the detail', () => document.querySelectorAll('#view-matrix .task-card .tc-title')[3].click());
  await page.evaluate(() => document.querySelector('#modal-detail .modal-close').click());
}
if (only.has('export')) {
  await profiled('open export/import', () => document.querySelector('button[title="Экспорт/Импорт данных"]').click(), 6000);
}

await browser.close();
await server.close();
