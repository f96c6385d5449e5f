// Dialog figures of the document benchmark: with 5,000 stored tasks, opening
// the task form and the detail dialog, saving the form, and exporting and
// importing all 5,000 tasks. Each figure runs from the click to the end of the
// next frame that shows its effect (the page's own clock). Not a test: it
// asserts nothing. Run alone (after `npm run build`):
//   node bench/document/dialogs.mjs [--tasks 5000] [--samples 9] [--dist dir] [--parts form,detail,export]
import path from 'node:path';
import { existsSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { loadavg, cpus } from 'node:os';
import { launchChromium, seedStorage, until } from '../../e2e/browser/harness.mjs';
import { startStaticServer } from '../../e2e/browser/static-server.mjs';
import { generateTasks } from './generate-tasks.mjs';
import { median } from './trace-analysis.mjs';
import { printFrameFloors } from './frame-floor.mjs';
import { closeReminders } from './close-reminders.mjs';

const ms = (v) => (Number.isFinite(v) ? `${v.toFixed(1)} ms` : 'n/a');
const line = (label, value) => console.log(`  ${label.padEnd(60)} ${value}`);
const summary = (values) => {
  const ok = values.filter(Number.isFinite);
  return ok.length ? `median ${ms(median(ok))}, worst ${ms(Math.max(...ok))} (${ok.length} samples)` : 'n/a';
};

// In-page: run `act` and resolve with the time from just before it to the end
// of the first frame after `done()` holds (checked on every DOM change, and
// every few milliseconds for what changes no markup, such as a field's value).
function installDialogProbes() {
  const frameEnd = () =>
    new Promise((resolve) =>
      requestAnimationFrame(() => {
        const ch = new MessageChannel();
        ch.port1.onmessage = () => resolve(performance.now());
        ch.port2.postMessage(null);
      }),
    );
  window.__dialogs = {
    alerts: [],
    measure(act, done) {
      return new Promise((resolve) => {
        const t0 = performance.now();
        window.__dialogs.lastStart = t0;
        let finished = false;
        const finish = () => {
          if (finished) return;
          finished = true;
          observer.disconnect();
          clearInterval(poll);
          frameEnd().then((t) => resolve(t - t0));
        };
        const observer = new MutationObserver(() => done() && finish());
        const poll = setInterval(() => done() && finish(), 4);
        observer.observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
        act();
        if (done()) finish();
      });
    },
  };
  // The import's alert would block the page until answered; here it only records.
  window.alert = (text) => window.__dialogs.alerts.push({ text, at: performance.now() });
}

const rest = (page) => page.waitForTimeout(300);
const gone = (id) => `() => document.getElementById('${id}') === null`;

async function bootedPage(browser, serverUrl, tasks) {
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 }, locale: 'ru-RU', acceptDownloads: true });
  await context.addInitScript(installDialogProbes);
  const page = await context.newPage();
  await seedStorage(page, serverUrl, { vortak7_tasks: JSON.stringify(tasks) });
  await page.goto(serverUrl + '/');
  await until(() => page.evaluate(() => !document.getElementById('boot') && !!document.querySelector('#view-matrix .task-card')), {
    timeout: 60_000, what: 'the matrix after the boot screen',
  });
  await closeReminders(page);
  await page.waitForTimeout(1000);
  return { context, page };
}

const measure = (page, actBody, doneBody) =>
  page.evaluate(([a, d]) => window.__dialogs.measure(new Function(a), new Function(`return (${d})()`)), [actBody, doneBody]);

export async function measureDialogs({ browser, serverUrl, taskCount = 5000, samples = 9, parts = ['form', 'detail', 'export'] }) {
  const tasks = generateTasks(taskCount);
  console.log(`\n(e) dialogs: ${taskCount} tasks; click → end of the next frame showing the effect`);
  const { context, page } = await bootedPage(browser, serverUrl, tasks);
  try {
    if (parts.includes('form') || parts.includes('detail')) await printFrameFloors(page, line);
    if (parts.includes('form')) await measureForm(page, samples);
    if (parts.includes('detail')) await measureDetail(page, samples);
    if (parts.includes('export')) await measureExportImport(page, tasks, taskCount, samples);
  } finally {
    await context.close();
  }
}

async function measureForm(page, samples) {
  const openForm = [];
  const saveForm = [];
  const saveCounted = [];
  for (let i = 0; i < samples; i++) {
    openForm.push(await measure(page, "document.querySelector('.btn-add').click()", "() => !!document.getElementById('modal-task')"));
    await page.fill('#task-title', `Замер ${i}`);
    // Saving closes the form and appends the task: the frame after the form is
    // gone, and the frame after the matrix counts the new task.
    const counted = page.evaluate(() => {
      const total = () => [...document.querySelectorAll('.q-count')].reduce((sum, c) => sum + Number(c.textContent), 0);
      const before = total();
      return window.__dialogs.measure(
        () => document.querySelector('#modal-task .modal-footer .btn-save').click(),
        () => !document.getElementById('modal-task'),
      ).then((formGone) => new Promise((resolve) => {
        const start = window.__dialogs.lastStart;
        const check = () => {
          if (total() === before) return setTimeout(check, 4);
          requestAnimationFrame(() => {
            const ch = new MessageChannel();
            ch.port1.onmessage = () => resolve([formGone, performance.now() - start]);
            ch.port2.postMessage(null);
          });
        };
        check();
      }));
    });
    const [formGone, taskCounted] = await counted;
    saveForm.push(formGone);
    saveCounted.push(taskCounted);
    await rest(page);
  }
  line('open the task form (goal: median ≤ 16 ms)', summary(openForm));
  line('save the form → next painted frame (goal ≤ 50 ms)', summary(saveForm));
  line('  … → the frame that counts the new task in the matrix', summary(saveCounted));
}

async function measureDetail(page, samples) {

  const openDetail = [];
  for (let i = 0; i < samples; i++) {
    openDetail.push(await measure(page, `document.querySelectorAll('#view-matrix .task-card .tc-title')[${i * 3}].click()`, "() => !!document.getElementById('modal-detail')"));
    await page.evaluate(() => document.querySelector('#modal-detail .modal-close').click());
    await rest(page);
  }
  line('open the detail dialog (goal: median ≤ 16 ms)', summary(openDetail));
}

async function measureExportImport(page, tasks, taskCount, samples) {

  const openExport = [];
  const openExportFilled = [];
  const download = [];
  const importAll = [];
  const importAlert = [];
  const importOk = [];
  const imported = [];
  for (let i = 0; i < Math.min(samples, 3); i++) {
    // Each import adds the whole list again; reload the stored 5,000 between samples.
    if (i > 0) {
      await page.evaluate((stored) => localStorage.setItem('vortak7_tasks', stored), JSON.stringify(tasks));
      await page.reload();
      await until(() => page.evaluate(() => !document.getElementById('boot') && !!document.querySelector('#view-matrix .task-card')), { timeout: 60_000, what: 'the reload' });
      await closeReminders(page);
      await page.waitForTimeout(1000);
    }
    const opened = page.evaluate(() => {
      const filled = new Promise((resolve) => {
        // The area holds the export when it shows it, or when it stands for a
        // text too long to lay out at once (its notice in place of the text).
        const holds = (area) => !!area && (area.value !== '' || area.placeholder.startsWith('Данные в поле'));
        const check = () => (holds(document.querySelector('#modal-export textarea')) ? resolve(performance.now()) : setTimeout(check, 4));
        check();
      });
      return window.__dialogs.measure(
        () => document.querySelector('button[title="Экспорт/Импорт данных"]').click(),
        () => !!document.querySelector('#modal-export textarea'),
      ).then(async (shown) => {
        const start = window.__dialogs.lastStart;
        await filled;
        // The frame that shows the text: the layout of the whole text is in it.
        const end = await new Promise((resolve) => requestAnimationFrame(() => {
          const ch = new MessageChannel();
          ch.port1.onmessage = () => resolve(performance.now());
          ch.port2.postMessage(null);
        }));
        return { shown, filled: end - start };
      });
    });
    const { shown, filled } = await opened;
    openExport.push(shown);
    openExportFilled.push(filled);
    const [dl, took] = await Promise.all([
      page.waitForEvent('download'),
      measure(page, "[...document.querySelectorAll('#modal-export button')].find((b) => b.textContent.includes('СКАЧАТЬ')).click()", '() => true'),
    ]);
    download.push(took);
    await dl.path();
    const before = await page.evaluate(() => window.__dialogs.alerts.length);
    // The text area holds the export of the current 5,000 tasks; importing it takes all of them.
    importAll.push(await measure(page, "[...document.querySelectorAll('#modal-export button')].find((b) => b.textContent.includes('ЗАГРУЗИТЬ')).click()", gone('modal-export')));
    const alert = await page.evaluate((n) => ({ ...window.__dialogs.alerts[n], start: window.__dialogs.lastStart }), before);
    importOk.push(alert?.text === 'Данные успешно импортированы!');
    importAlert.push(alert.at - alert.start);
    // The list reaches storage a little after the change that made it.
    const stored = () => page.evaluate(() => JSON.parse(localStorage.getItem('vortak7_tasks')).length);
    await until(async () => (await stored()) === 2 * taskCount, { timeout: 10_000, what: 'the imported list in storage' }).catch(() => {});
    imported.push(await stored())
    await rest(page);
  }
  line('open export/import: the dialog painted', summary(openExport));
  line('  … the text area holding the whole export (shown, or held back with its notice) painted', summary(openExportFilled));
  line(`export of ${taskCount} tasks: build, file download (goal ≤ 500 ms)`, summary(download));
  line(`import of the same ${taskCount} tasks: click → success alert (goal ≤ 500 ms)`, summary(importAlert));
  line('  … → next painted frame (dialog gone, cards added)', summary(importAll));
  line('tasks stored after each import', imported.join(', '));
  if (importOk.some((ok) => !ok)) console.log('  (note: an import did not report success)');
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const { values: opts } = parseArgs({
    options: {
      tasks: { type: 'string', default: '5000' },
      samples: { type: 'string', default: '9' },
      dist: { type: 'string' },
      parts: { type: 'string', default: 'form,detail,export' },
    },
  });
  const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
  const dist = path.resolve(opts.dist ?? path.join(repoRoot, 'dist'));
  if (!existsSync(path.join(dist, 'index.html'))) {
    console.error(`no built document in ${dist}: run "npm run build" first`);
    process.exit(2);
  }
  console.log(`machine: ${cpus().length} cores, load ${loadavg().map((l) => l.toFixed(2)).join(' ')}`);
  const server = await startStaticServer({ root: dist });
  const browser = await launchChromium();
  try {
    await measureDialogs({ browser, serverUrl: server.url, taskCount: Number(opts.tasks), samples: Number(opts.samples), parts: opts.parts.split(',') });
  } finally {
    await browser.close();
    await server.close();
  }
}
