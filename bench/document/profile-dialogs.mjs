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
import { summariseProfile, summariseTrace } from './trace-summary.mjs';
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
