// The task form and the export in the program's own window: a task typed into
// the form with a real keyboard is there after a restart, and "СКАЧАТЬ ФАЙЛ"
// saves the export file where the program puts downloads.
import assert from 'node:assert/strict';
import { mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, describe, test } from 'node:test';

import { launch, makeDataHome, until, waitForDocument } from './lib/harness.mjs';
import { click, closeWindow, keyActions, pageAfterBoot, reloadWith, storedTasks } from './lib/page.mjs';

async function typeKeys(session, text) {
  const actions = [];
  for (const ch of text) actions.push({ type: 'keyDown', value: ch }, { type: 'keyUp', value: ch });
  await keyActions(session, actions);
}

// Every export file below `dir`, wherever the download landed.
function exportFiles(dir) {
  const found = [];
  for (const entry of readdirSync(dir, { withFileTypes: true, recursive: true })) {
    if (entry.isFile() && /^vortak-7-export-\d{4}-\d{2}-\d{2}\.json$/.test(entry.name)) found.push(join(entry.parentPath ?? entry.path, entry.name));
  }
  return found;
}

describe('dialogs in the program window', { timeout: 180000 }, () => {
  const dataHome = makeDataHome();
  after(() => rmSync(dataHome, { recursive: true, force: true }));
  // The user's download folder, as a desktop session names it.
  mkdirSync(join(dataHome, '.config'), { recursive: true });
  mkdirSync(join(dataHome, 'Загрузки'), { recursive: true });
  writeFileSync(join(dataHome, '.config', 'user-dirs.dirs'), 'XDG_DOWNLOAD_DIR="$HOME/Загрузки"\n');

  test('a task created through the form is there after a restart', async () => {
    const title = 'Задача из окна';
    const first = await launch({ dataHome });
    try {
      const { session } = first;
      await waitForDocument(session);
      await reloadWith(session, { vortak7_tasks: '[]' });
      await pageAfterBoot(session);
      await typeKeys(session, 'n');
      await until(() => session.execute('return document.activeElement?.id === "task-title";'), { what: 'the form with its title focused' });
      await typeKeys(session, title);
      await click(session, '#modal-task .modal-footer .btn-save');
      await until(async () => (await storedTasks(session)).length === 1, { what: 'the task stored' });
      assert.equal((await storedTasks(session))[0].title, title);
      await closeWindow(first);
    } finally {
      assert.deepEqual(await first.close(), []);
    }

    const second = await launch({ dataHome });
    try {
      await pageAfterBoot(second.session);
      const titles = await second.session.execute('return [...document.querySelectorAll("#view-matrix .task-card .tc-title")].map((e) => e.textContent);');
      assert.deepEqual(titles, [title]);
    } finally {
      assert.deepEqual(await second.close(), []);
    }
  });

  test('"СКАЧАТЬ ФАЙЛ" saves the export file in the download folder', async () => {
    const app = await launch({ dataHome });
    try {
      const { session } = app;
      await pageAfterBoot(session);
      await click(session, 'button[title="Экспорт/Импорт данных"]');
      await until(() => session.execute('return !!document.getElementById("modal-export");'), { what: 'the export dialog' });
      await click(session, '#modal-export .guide-section .btn-save');
      const [file] = await until(() => {
        const files = exportFiles(join(dataHome, 'Загрузки'));
        return files.length > 0 && files.every((f) => readFileSync(f, 'utf8').endsWith('}')) && files;
      }, { timeoutMs: 15000, what: 'the export file in the download folder' });
      const payload = JSON.parse(readFileSync(file, 'utf8'));
      assert.deepEqual(payload.tasks.map((t) => t.title), (await storedTasks(session)).map((t) => t.title));
      assert.deepEqual(Object.keys(payload), ['tasks', 'customTags', 'customColumns', 'exportedAt']);

      // A second export on the same day is kept beside the first, not lost.
      await click(session, '#modal-export .guide-section .btn-save');
      const names = await until(() => {
        const files = readdirSync(join(dataHome, 'Загрузки')).sort();
        return files.length === 2 && files;
      }, { timeoutMs: 15000, what: 'the second export file' });
      assert.match(names[0], /^vortak-7-export-\d{4}-\d{2}-\d{2} \(1\)\.json$/);
      await closeWindow(app);
    } finally {
      assert.deepEqual(await app.close(), []);
    }
  });
});
