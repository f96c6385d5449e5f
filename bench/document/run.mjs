// Document benchmark: 5,000 stored tasks, the built document in headless
// Chromium; prints start-up, clock-tick and search figures. Not a test: it
// asserts nothing. Usage (after `npm run build`):
//   node bench/document/run.mjs [--tasks 5000] [--loads 3] [--ticks 20] [--dist dir] [--save-trace file]
//     [--extra-css 'rules'] [--skip-views]
import path from 'node:path';
import { existsSync, writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { loadavg, cpus } from 'node:os';
import { launchChromium, seedStorage, until } from '../../e2e/browser/harness.mjs';
import { startStaticServer } from '../../e2e/browser/static-server.mjs';
import { generateTasks } from './generate-tasks.mjs';
import { installProbes } from './page-probes.mjs';
import { clockTickCosts, median } from './trace-analysis.mjs';
import { closeReminders } from './close-reminders.mjs';
import { measureChatView } from './chat-view.mjs';
import { measureTaskViews } from './task-views.mjs';

const { values: opts } = parseArgs({
  options: {
    tasks: { type: 'string', default: '5000' },
    loads: { type: 'string', default: '3' },
    ticks: { type: 'string', default: '20' },
    dist: { type: 'string' },
    'save-trace': { type: 'string' },
    'extra-css': { type: 'string' },
    'skip-views': { type: 'boolean', default: false },
  },
});
const taskCount = Number(opts.tasks);
const loads = Number(opts.loads);
const tickCount = Number(opts.ticks);

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const dist = path.resolve(opts.dist ?? path.join(repoRoot, 'dist'));
if (!existsSync(path.join(dist, 'index.html'))) {
  console.error(`no built document in ${dist}: run "npm run build" first`);
  process.exit(2);
}

const ms = (v) => (Number.isFinite(v) ? `${v.toFixed(1)} ms` : 'n/a');
// A render that is not inside a long task took under 50 ms.
const longTaskMs = (s) => (s.median === undefined || !Number.isFinite(s.median) ? 'under 50 ms (no long task)' : null);
const stats = (values) => ({ median: median(values), worst: Math.max(...values), best: Math.min(...values) });
const line = (label, value) => console.log(`  ${label.padEnd(52)} ${value}`);

const server = await startStaticServer({ root: dist });
const browser = await launchChromium();
const viewport = { width: 1400, height: 900 };
const tasks = generateTasks(taskCount);
const storedTasks = JSON.stringify(tasks);

// How many cards the matrix lists for a search text: every generated task has
// a quadrant, so this is the frame's search rule over the whole list.
const matchCount = (query) =>
  query === ''
    ? tasks.length
    : tasks.filter((t) => t.title.toLowerCase().includes(query.toLowerCase())
        || (t.description ?? '').toLowerCase().includes(query.toLowerCase())).length;

// One fresh start with the tasks stored; returns the page once the matrix shows.
async function freshStart() {
  const context = await browser.newContext({ viewport, locale: 'ru-RU' });
  await context.addInitScript(installProbes, { expectedCards: taskCount });
  if (opts['extra-css']) {
    // An experiment knob: extra style rules added after the document's own, to
    // try a fix before changing the stylesheet.
    await context.addInitScript((css) => {
      document.addEventListener('DOMContentLoaded', () => {
        const style = document.createElement('style');
        style.textContent = css;
        document.head.appendChild(style);
      });
    }, opts['extra-css']);
  }
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await seedStorage(page, server.url, { vortak7_tasks: storedTasks });
  await page.goto(server.url + '/', { waitUntil: 'commit' });
  await until(() => page.evaluate(() => window.__bench?.marks.matrixPainted !== undefined), {
    timeout: 60_000, interval: 50, what: 'the matrix after the boot screen',
  });
  const startup = await page.evaluate(() => {
    const b = window.__bench;
    const paint = Object.fromEntries(performance.getEntriesByType('paint').map((e) => [e.name, e.startTime]));
    const nav = performance.getEntriesByType('navigation')[0];
    const within = (t) => b.longTasks.find((lt) => lt.start <= t && t <= lt.start + lt.duration);
    return {
      paint,
      domContentLoaded: nav?.domContentLoadedEventEnd,
      marks: b.marks,
      bootTimer: b.bootTimers.at(-1),
      firstRenderTask: within(b.marks.cardsInDom),
      bootEndTask: within(b.marks.bootRemoved),
    };
  });
  return { context, page, startup, errors };
}

console.log(`Document benchmark: ${taskCount} tasks stored, Chromium ${browser.version()} headless, ${viewport.width}x${viewport.height}`);
if (opts['extra-css']) console.log(`with extra style rules: ${opts['extra-css']}`);
const loadLine = () => `load average ${loadavg().map((l) => l.toFixed(2)).join(' ')} on ${cpus().length} cores`;
console.log(`machine: ${loadLine()} (other work on the machine inflates every figure)`);

// (a) start-up, over several fresh starts.
const starts = [];
let last;
for (let i = 0; i < loads; i++) {
  if (last) await last.context.close();
  last = await freshStart();
  starts.push(last.startup);
}
const col = (f) => stats(starts.map(f).filter(Number.isFinite));
const show = (label, f, { longTask = false } = {}) => {
  const s = col(f);
  line(label, (longTask && longTaskMs(s)) || `median ${ms(s.median)}, worst ${ms(s.worst)}`);
};
console.log(`\n(a) start-up, ${loads} fresh starts (times from navigation start unless said)`);
show('first paint (the boot screen)', (s) => s.paint['first-paint']);
show('first contentful paint', (s) => s.paint['first-contentful-paint']);
show('DOMContentLoaded', (s) => s.domContentLoaded);
show('first cards in the DOM (under the boot screen)', (s) => s.marks.cardsInDom);
show('frame with the first cards done', (s) => s.marks.cardsPainted);
show(`matrix complete (${taskCount} cards listed) in the DOM`, (s) => s.marks.allCardsInDom);
show(`frame with the complete matrix done`, (s) => s.marks.allCardsPainted);
show('first render task (the long task holding it)', (s) => s.firstRenderTask?.duration, { longTask: true });
show('boot-end timer fired', (s) => s.bootTimer?.start);
show('boot screen removed from the DOM', (s) => s.marks.bootRemoved);
show('matrix frame done', (s) => s.marks.matrixPainted);
show('boot end → matrix frame done (goal ≤ 1000 ms)', (s) => s.marks.matrixPainted - s.bootTimer?.start);
show('boot-end render task (the long task holding it)', (s) => s.bootEndTask?.duration, { longTask: true });
line('cards drawn', `${starts.map((s) => s.marks.cardCountAtFirst).join('/')} at first render, ${starts.map((s) => s.marks.cardCountAfterBoot).join('/')} in the frame after the boot screen`);
line('all cards in before the boot screen ended', starts.map((s) => (s.marks.bootShownWhenAllCards ? 'yes' : 'no')).join('/'));

// (b) clock ticks, traced.
const { page } = last;
if (await closeReminders(page)) console.log('\n(the reminder dialog was open over the matrix and was closed for (b) and (c))');
await until(() => page.evaluate(() => window.__bench.watchClock()), { what: 'the status bar clock' });
await page.waitForTimeout(1500);
await browser.startTracing(page, {
  categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'disabled-by-default-devtools.timeline.frame', 'toplevel'],
});
await page.waitForTimeout((tickCount + 1) * 1000 + 200);
const traceBuffer = await browser.stopTracing();
if (opts['save-trace']) writeFileSync(opts['save-trace'], traceBuffer);
const trace = JSON.parse(traceBuffer.toString());
const { ticks, baseline } = clockTickCosts(trace, { windowMs: 80 });
const tickSamples = ticks.slice(0, tickCount);
console.log(`\n(b) clock tick: main-thread busy time from the tick's timer to the frame showing it (80 ms window), ${tickSamples.length} ticks`);
if (tickSamples.length) {
  const total = stats(tickSamples.map((t) => t.totalMs));
  line('per tick, all work (goal: median ≤ 8 ms)', `median ${ms(total.median)}, worst ${ms(total.worst)}, best ${ms(total.best)}`);
  const cpu = stats(tickSamples.map((t) => t.cpuMs));
  line('  the same in the thread\'s own CPU time', `median ${ms(cpu.median)}, worst ${ms(cpu.worst)}, best ${ms(cpu.best)}`);
  for (const [key, label] of [
    ['scriptMs', 'script (timer, React render and commit, effects)'],
    ['styleLayoutMs', 'style and layout'],
    ['paintMs', 'pre-paint, paint, layerise'],
    ['commitMs', 'commit to the compositor'],
    ['hitTestMs', 'hover hit test after the commit'],
    ['intersectionsMs', 'visibility checks (content-visibility, observers)'],
  ]) {
    const k = stats(tickSamples.map((t) => t[key]));
    line(`  of it ${label}`, `median ${ms(k.median)}, worst ${ms(k.worst)}`);
  }
  line('same window halfway between ticks (background)', `median ${ms(median(baseline.map((b) => b.totalMs)))}`);
} else {
  line('clock timer', 'not found in the trace');
}

// Clock cadence while measuring (b).
const clockGaps = (changes) => changes.slice(1).map((c, i) => c.at - changes[i].at);
const tickChanges = await page.evaluate(() => window.__bench.clockChanges.splice(0));
const tg = clockGaps(tickChanges);
line('clock text changes seen / gap between changes', `${tickChanges.length} / ${tg.length ? `${ms(Math.min(...tg))} – ${ms(Math.max(...tg))}` : 'n/a'}`);

// (c) search keystrokes, typed as on a Russian layout (Playwright's keyboard
// knows only the US layout, so Cyrillic keys go through the DevTools protocol).
const russianKeys = { м: ['KeyV', 86], а: ['KeyF', 70], р: ['KeyH', 72], ш: ['KeyI', 73], у: ['KeyE', 69], т: ['KeyN', 78] };
const cdp = await page.context().newCDPSession(page);
async function pressKey(key) {
  const layout = russianKeys[key];
  if (!layout) return page.keyboard.press(key);
  const [code, windowsVirtualKeyCode] = layout;
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key, code, windowsVirtualKeyCode, text: key, unmodifiedText: key });
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key, code, windowsVirtualKeyCode });
}
// Every key changes the matched set: 'м' halves it, Backspace restores it,
// then a number narrows it digit by digit and widens it again.
const typed = [
  { key: 'м', label: 'м' }, { key: 'Backspace', label: '⌫' },
  ...[...'1234'].map((k) => ({ key: k, label: k })),
  ...Array.from({ length: 4 }, () => ({ key: 'Backspace', label: '⌫' })),
];
await page.locator('#search-input').click();
const keySamples = [];
let query = '';
for (const { key, label } of typed) {
  query = key === 'Backspace' ? query.slice(0, -1) : query + key;
  const expected = matchCount(query);
  await page.evaluate((n) => { window.__bench.pending = window.__bench.armKey('main', n, 15_000); }, expected);
  await pressKey(key);
  const r = await page.evaluate(() => window.__bench.pending);
  const timing = await page.evaluate((t) => {
    const hits = window.__bench.eventTimings.filter((e) => Math.abs(e.start - t) < 1);
    return hits.length ? Math.max(...hits.map((e) => e.duration)) : null;
  }, r.keyDown);
  keySamples.push({ label, query, expected, ...r, eventTiming: timing });
  // Let the page come to rest so each keystroke is measured on its own.
  await page.waitForTimeout(1000);
}
console.log('\n(c) search keystroke → end of the next frame showing the change (goal ≤ 100 ms), and → the view complete');
for (const s of keySamples) {
  const first = s.changed ? ms(s.firstPainted - s.keyDown) : 'no change';
  const complete = s.complete ? ms(s.completePainted - s.keyDown) : `not complete (${s.cards} of ${s.expected} cards)`;
  const timing = s.eventTiming === null ? '< 16 ms' : ms(s.eventTiming);
  line(`"${s.label}" → "${s.query}" (${s.expected} cards)`, `first change ${first}, complete ${complete}; input event ${timing}`);
}
const firstFrames = keySamples.filter((s) => s.changed).map((s) => s.firstPainted - s.keyDown);
const completeFrames = keySamples.filter((s) => s.complete).map((s) => s.completePainted - s.keyDown);
if (firstFrames.length) {
  const f = stats(firstFrames);
  line('keystroke → first frame with the change', `median ${ms(f.median)}, worst ${ms(f.worst)}`);
}
if (completeFrames.length) {
  const c = stats(completeFrames);
  line('keystroke → frame with the view complete', `median ${ms(c.median)}, worst ${ms(c.worst)}`);
}
const typingChanges = await page.evaluate(() => window.__bench.clockChanges.splice(0));
const cg = clockGaps(typingChanges);
line('clock gap while typing (should stay ~1000 ms)', cg.length ? `${ms(Math.min(...cg))} – ${ms(Math.max(...cg))}` : 'n/a');

await measureChatView({ browser, serverUrl: server.url });

const pageErrors = starts.length ? last.errors : [];
if (pageErrors.length) console.log(`\npage errors: ${pageErrors.join('; ')}`);

console.log(`\nmachine at the end: ${loadLine()}`);

await last.context.close();

// (d) the kanban board, the calendar and the planner, on a page of their own.
if (!opts['skip-views']) await measureTaskViews({ browser, serverUrl: server.url, taskCount, viewport });

await browser.close();
await server.close();
