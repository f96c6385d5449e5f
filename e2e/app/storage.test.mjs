// The user's data lives in the program's own store, under
// $XDG_DATA_HOME/vortak7: a change outlives a normal close and a kill right
// after it, the first start moves what the page's local storage held into
// the store, and a large import is there after a restart.
import assert from 'node:assert/strict';
import { existsSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { after, describe, test } from 'node:test';

import { isAlive } from './lib/processes.mjs';
import { invoke, launch, makeDataHome, until, waitForDocument } from './lib/harness.mjs';
import { click, closeWindow, keyActions, pageAfterBoot, reloadWith, storeContents, storedTasks } from './lib/page.mjs';

const storeFile = (dataHome) => join(dataHome, 'vortak7', 'vortak7.sqlite3');

// Ends a run with SIGKILL, its web processes reaped too.
function kill(app) {
  app.processTree();
  process.kill(app.programPid, 'SIGKILL');
}

async function typeKeys(session, text) {
  const actions = [];
  for (const ch of text) actions.push({ type: 'keyDown', value: ch }, { type: 'keyUp', value: ch });
  await keyActions(session, actions);
}

const shownTitles = (session) =>
  session.execute('return [...document.querySelectorAll("#view-matrix .task-card .tc-title")].map((e) => e.textContent);');

describe("the program's store", { timeout: 300000 }, () => {
  const dataHome = makeDataHome();
  after(() => rmSync(dataHome, { recursive: true, force: true }));

  // ends: how the first run stops after its write
  const ends = [
    ['the window closes', (app) => closeWindow(app)],
    ['the program is killed right after the write', async (app) => kill(app)],
  ];

  for (const [how, end] of ends) {
    test(`a stored value survives a restart when ${how}`, async () => {
      const key = 'vortak7_probe';
      const value = JSON.stringify({ how, at: Date.now(), text: 'задача' });
      const first = await launch({ dataHome });
      try {
        await waitForDocument(first.session);
        const written = await invoke(first.session, 'store_apply', { ops: [{ op: 'set', key, value }] });
        assert.deepEqual(written, { ok: true, value: { committed: 1 } });
        await end(first);
      } finally {
        assert.deepEqual(await first.close(), []);
      }

      const second = await launch({ dataHome });
      try {
        await waitForDocument(second.session);
        assert.equal((await storeContents(second.session)).values[key], value);
      } finally {
        assert.deepEqual(await second.close(), []);
      }
    });
  }

  test('lives under $XDG_DATA_HOME/vortak7: another data home starts without it', async () => {
    assert.ok(existsSync(storeFile(dataHome)), 'the store file');
    const other = makeDataHome();
    try {
      const app = await launch({ dataHome: other });
      try {
        await waitForDocument(app.session);
        assert.equal((await storeContents(app.session)).values.vortak7_probe, undefined);
      } finally {
        await app.close();
      }
    } finally {
      rmSync(other, { recursive: true, force: true });
    }
  });

  test('a task created through the form is there after a kill right after the form closes', async () => {
    const title = 'Задача перед сбоем';
    const first = await launch({ dataHome });
    try {
      const { session } = first;
      await waitForDocument(session);
      await reloadWith(session, { vortak7_tasks: '[]' });
      await pageAfterBoot(session);
      await session.execute('document.getElementById("modal-reminder")?.querySelector("button.btn-cancel")?.click(); return null;');
      await typeKeys(session, 'n');
      await until(() => session.execute('return document.activeElement?.id === "task-title";'), { what: 'the form with its title focused' });
      await typeKeys(session, title);
      await click(session, '#modal-task .modal-footer .btn-save');
      await until(() => session.execute('return !document.getElementById("modal-task");'), { stepMs: 10, what: 'the form to close' });
      kill(first);
      await until(() => !isAlive(first.programPid), { timeoutMs: 10000, what: 'the program to end' });
    } finally {
      assert.deepEqual(await first.close(), []);
    }

    const second = await launch({ dataHome });
    try {
      await pageAfterBoot(second.session);
      assert.deepEqual(await shownTitles(second.session), [title]);
      assert.deepEqual((await storedTasks(second.session)).map((t) => t.title), [title]);
    } finally {
      assert.deepEqual(await second.close(), []);
    }
  });

  test('an import of 30,000 tasks is written whole and is there after a restart', async () => {
    const COUNT = 30_000;
    const text = JSON.stringify({
      tasks: Array.from({ length: COUNT }, (_, i) => ({ title: `Импорт ${i}`, priority: 'low', status: 'backlog', quadrant: 'q4' })),
      customTags: ['импорт'],
      customColumns: [],
      exportedAt: '2026-03-01T10:00:00.000Z',
    });
    const first = await launch({ dataHome });
    try {
      const { session } = first;
      await waitForDocument(session);
      await reloadWith(session, { vortak7_tasks: '[]' });
      await pageAfterBoot(session);
      await session.execute('window.__alerts = []; window.alert = (t) => window.__alerts.push(String(t)); return null;');
      await click(session, 'button[title="Экспорт/Импорт данных"]');
      await until(() => session.execute('return !!document.getElementById("modal-export");'), { what: 'the export dialog' });
      await session.execute(
        `const area = document.querySelector('#modal-export .export-text');
         area.value = arguments[0];
         area.dispatchEvent(new Event('input', { bubbles: true }));
         document.querySelector('#modal-export .import-run').click();
         return null;`,
        text,
      );
      const alerts = await until(async () => {
        const said = await session.execute('return window.__alerts;');
        return said.length > 0 && said;
      }, { timeoutMs: 60000, what: 'the import to answer' });
      assert.deepEqual(alerts, ['Данные успешно импортированы!']);
      // Said only once written: the store holds all of it already.
      assert.equal((await storedTasks(session)).length, COUNT);
      kill(first);
    } finally {
      assert.deepEqual(await first.close(), []);
    }

    const second = await launch({ dataHome });
    try {
      await pageAfterBoot(second.session);
      const { tasks, values } = await storeContents(second.session);
      assert.equal(tasks.length, COUNT);
      assert.equal(tasks[COUNT - 1].title, `Импорт ${COUNT - 1}`);
      assert.equal(new Set(tasks.map((t) => t.id)).size, COUNT);
      assert.equal(values.vortak7_tags, '["импорт"]');
      assert.equal(await second.session.execute('return document.getElementById("sb-total").textContent;'), String(COUNT));
    } finally {
      assert.deepEqual(await second.close(), []);
    }
  });

  test('a recurring task keeps its rule across restarts, and completing it adds the next one', async () => {
    // Due on a Monday two to three weeks ahead: no reminder comes up over the board.
    const day = (d) => `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
    const due = new Date();
    due.setDate(due.getDate() + 14 + ((8 - due.getDay()) % 7));
    const next = new Date(due.getFullYear(), due.getMonth(), due.getDate() + 7);
    const recurrence = { rule: 'FREQ=WEEKLY;BYDAY=MO', from: 'due' };
    const weekly = {
      id: 'weekly',
      title: 'Планёрка',
      description: '',
      priority: 'medium',
      status: 'backlog',
      quadrant: 'q2',
      tags: [],
      completed: false,
      dueDate: day(due),
      createdAt: '2026-03-01T10:00:00.000Z',
      recurrence,
    };
    const home = makeDataHome();
    try {
      const first = await launch({ dataHome: home });
      try {
        await waitForDocument(first.session);
        await reloadWith(first.session, { vortak7_tasks: JSON.stringify([weekly]) });
        await pageAfterBoot(first.session);
        await closeWindow(first);
      } finally {
        assert.deepEqual(await first.close(), []);
      }

      const second = await launch({ dataHome: home });
      try {
        const { session } = second;
        await pageAfterBoot(session);
        const shown = await session.execute('return document.querySelector(\'#view-matrix [data-id="weekly"] .tc-repeat\')?.textContent ?? null;');
        assert.match(shown ?? '', /↻/);
        assert.deepEqual((await storedTasks(session))[0].recurrence, recurrence);
        await click(session, '#view-matrix [data-id="weekly"] .tc-check');
        await until(async () => (await storedTasks(session)).length === 2, { what: 'the next occurrence in the store' });
        await closeWindow(second);
      } finally {
        assert.deepEqual(await second.close(), []);
      }

      const third = await launch({ dataHome: home });
      try {
        await pageAfterBoot(third.session);
        const tasks = await storedTasks(third.session);
        assert.equal(tasks.length, 2);
        const done = tasks.find((t) => t.id === 'weekly');
        const coming = tasks.find((t) => t.id !== 'weekly');
        assert.equal(done.completed, true);
        assert.notEqual(coming.id, 'weekly');
        assert.equal(coming.title, 'Планёрка');
        assert.equal(coming.completed, false);
        assert.equal(coming.dueDate, day(next));
        assert.deepEqual(coming.recurrence, recurrence);
      } finally {
        assert.deepEqual(await third.close(), []);
      }
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  });

  test('the first start with the store moves everything local storage held, once', async () => {
    const home = makeDataHome();
    const tasks = ['Старая 1', 'Старая 2', 'Старая 3'].map((title, i) => ({
      id: `old-${i}`,
      title,
      priority: 'high',
      status: 'backlog',
      quadrant: 'q1',
      completed: false,
      createdAt: '2026-01-01T10:00:00.000Z',
    }));
    const local = {
      vortak7_tasks: JSON.stringify(tasks),
      vortak7_tags: '["склад"]',
      vortak7_columns: '["архив"]',
      vortak7_theme: 'light',
      vortak7_username: 'Оператор',
      vortak7_chat_messages: JSON.stringify([{ id: 'msg_1', author: 'Оператор', text: 'привет', timestamp: '2026-01-01T10:00:00.000Z', type: 'message' }]),
      vortak7_tags_unreadable: '["a", ',
    };
    try {
      // Local storage as an earlier program left it, then the store taken away.
      const earlier = await launch({ dataHome: home });
      try {
        await waitForDocument(earlier.session);
        await earlier.session.execute(
          `localStorage.removeItem('vortak7_moved_to_store');
           for (const [k, v] of arguments[0]) localStorage.setItem(k, v);
           return null;`,
          Object.entries(local),
        );
        await closeWindow(earlier);
      } finally {
        assert.deepEqual(await earlier.close(), []);
      }
      for (const suffix of ['', '-wal', '-shm']) rmSync(storeFile(home) + suffix, { force: true });

      for (const round of [1, 2]) {
        const app = await launch({ dataHome: home });
        try {
          await pageAfterBoot(app.session);
          const held = await storeContents(app.session);
          assert.deepEqual(held.tasks, tasks, `round ${round}`);
          for (const [key, value] of Object.entries(local)) {
            // The chat history is written back in its own form after it was read.
            if (key === 'vortak7_chat_messages') assert.match(held.values[key], /привет/);
            else if (key !== 'vortak7_tasks') assert.equal(held.values[key], value, key);
          }
          assert.equal(await app.session.execute('return localStorage.getItem("vortak7_moved_to_store");'), '1');
          assert.deepEqual(await shownTitles(app.session), ['Старая 1', 'Старая 2', 'Старая 3']);
          await closeWindow(app);
        } finally {
          assert.deepEqual(await app.close(), []);
        }
      }
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  });
});
