// Nothing lost by one slip, in the program's own window: a deleted task comes
// back with Ctrl+Z and is there after a restart; a backup chosen in the
// export dialog replaces the list, and that too can be undone.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { after, describe, test } from 'node:test';

import { launch, makeDataHome, until, waitForDocument } from './lib/harness.mjs';
import { click, closeWindow, keyActions, pageAfterBoot as waitForBoot, reloadWith, storedTasks } from './lib/page.mjs';

const CONTROL = '\uE009';

// The card's buttons show only while the pointer is over the card; the page's own click reaches them.
const clickInPage = (session, selector) => session.execute('document.querySelector(arguments[0]).click(); return null;', selector);

async function pressKeys(session, keys) {
  const actions = [];
  for (const key of keys) actions.push({ type: 'keyDown', value: key });
  for (const key of [...keys].reverse()) actions.push({ type: 'keyUp', value: key });
  await keyActions(session, actions);
}

const shownTitles = (session) =>
  session.execute('return [...document.querySelectorAll("#view-matrix .task-card .tc-title")].map((e) => e.textContent);');
const exists = (session, selector) => session.execute('return !!document.querySelector(arguments[0]);', selector);

// The page's confirm and alert answered and recorded, so no prompt blocks the driver.
const answerPrompts = (session) =>
  session.execute('window.__alerts = []; window.confirm = () => true; window.alert = (t) => window.__alerts.push(String(t)); return null;');

async function pageAfterBoot(session) {
  await waitForBoot(session);
  await answerPrompts(session);
}

const backupFolder = (dataHome) => join(dataHome, 'vortak7', 'backups');
const backupFiles = (dataHome) => {
  try {
    return readdirSync(backupFolder(dataHome)).filter((n) => /^vortak7-backup-.*Z\.json$/.test(n)).sort();
  } catch {
    return [];
  }
};

const TASKS = ['Первая', 'Вторая', 'Третья'].map((title, i) => ({
  id: `t${i}`,
  title,
  description: `описание ${i}`,
  priority: 'high',
  status: 'review',
  quadrant: 'q1',
  dueDate: '2026-05-0' + (i + 1),
  tags: ['dev'],
  completed: i === 1,
  createdAt: '2026-03-01T10:00:00.000Z',
}));

describe('undo and backups in the program window', { timeout: 240000 }, () => {
  const dataHome = makeDataHome();
  after(() => rmSync(dataHome, { recursive: true, force: true }));

  test('a deleted task comes back with Ctrl+Z and is there after a restart', async () => {
    const first = await launch({ dataHome });
    try {
      const { session } = first;
      await waitForDocument(session);
      await reloadWith(session, { vortak7_tasks: JSON.stringify(TASKS) });
      await pageAfterBoot(session);
      await clickInPage(session, '#view-matrix .task-card[data-id="t1"] .tc-btn.del');
      await until(() => exists(session, '#sb-undo'), { what: 'the undo offer' });
      // The list is written a little after the change.
      await until(async () => (await storedTasks(session)).length === 2, { what: 'the delete stored' });
      assert.deepEqual((await storedTasks(session)).map((t) => t.id), ['t0', 't2']);
      await pressKeys(session, [CONTROL, 'z']);
      await until(async () => (await storedTasks(session)).length === 3, { what: 'the task back in the list' });
      assert.deepEqual(await storedTasks(session), TASKS);
      assert.equal(await exists(session, '#sb-undo'), false);
      await closeWindow(first);
    } finally {
      assert.deepEqual(await first.close(), []);
    }

    const second = await launch({ dataHome });
    try {
      await pageAfterBoot(second.session);
      assert.deepEqual(await storedTasks(second.session), TASKS);
      assert.deepEqual(await shownTitles(second.session), ['Первая', 'Вторая', 'Третья']);
    } finally {
      assert.deepEqual(await second.close(), []);
    }
  });

  test('a backup chosen in the export dialog replaces the list, after a question, and the replacement can be undone', async () => {
    // An edit: the first task deleted; the next start backs the edited list up.
    const edit = await launch({ dataHome });
    try {
      const { session } = edit;
      await pageAfterBoot(session);
      await clickInPage(session, '#view-matrix .task-card[data-id="t0"] .tc-btn.del');
      await until(async () => (await storedTasks(session)).length === 2, { what: 'the delete stored' });
      await closeWindow(edit);
    } finally {
      assert.deepEqual(await edit.close(), []);
    }

    const app = await launch({ dataHome });
    try {
      const { session } = app;
      await pageAfterBoot(session);
      // The start hands the data over; the newest file holds the edited list.
      const newest = await until(() => {
        const last = backupFiles(dataHome).at(-1);
        if (!last) return false;
        const payload = JSON.parse(readFileSync(join(backupFolder(dataHome), last), 'utf8'));
        return payload.tasks.length === 2 && payload;
      }, { timeoutMs: 15000, what: 'a backup of the edited list' });
      assert.deepEqual(newest.tasks, TASKS.slice(1));
      assert.equal(statSync(backupFolder(dataHome)).mode & 0o777, 0o700);

      // The list changed since: the backup must replace it, not join it.
      const since = [{ ...TASKS[0], id: 'since', title: 'Позже' }];
      await reloadWith(session, { vortak7_tasks: JSON.stringify(since) });
      await pageAfterBoot(session);
      await session.execute('window.__confirms = []; window.confirm = (t) => { window.__confirms.push(String(t)); return true; }; return null;');
      await clickInPage(session, 'button[title="Экспорт/Импорт данных"]');
      // This start has backed up the one-task list too: the edited list's copy is the one with two tasks.
      await until(
        () =>
          session.execute(`
            const entry = [...document.querySelectorAll('#modal-export .backup-entry')].find((e) => /2 задачи/.test(e.textContent));
            if (!entry) return false;
            entry.setAttribute('data-chosen', '');
            return true;`),
        { timeoutMs: 10000, what: 'the backup of the edited list in the dialog' },
      );
      await click(session, '#modal-export .backup-entry[data-chosen]');
      await until(() => session.execute('return !document.getElementById("modal-export");'), { what: 'the restore to close the dialog' });
      assert.deepEqual(await session.execute('return window.__confirms;'), ['Восстановить копию? Текущий список задач будет заменён ею.']);
      // The store holds the backup's tasks and nothing else; everything but ids and creation times is the backup's.
      const withoutIds = (list) => list.map((t) => Object.fromEntries(Object.entries(t).filter(([k]) => k !== 'id' && k !== 'createdAt')));
      const replaced = await storedTasks(session);
      assert.deepEqual(withoutIds(replaced), withoutIds(TASKS.slice(1)));
      assert.deepEqual(await shownTitles(session), ['Вторая', 'Третья']);

      // The list it replaced comes back from the status bar.
      await clickInPage(session, '#sb-undo');
      await until(async () => (await storedTasks(session)).map((t) => t.id).join() === 'since', { what: 'the replaced list back in the store' });
      assert.deepEqual(await shownTitles(session), ['Позже']);
      await closeWindow(app);
    } finally {
      assert.deepEqual(await app.close(), []);
    }
  });
});
