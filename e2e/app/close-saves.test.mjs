// A change goes to the program's store after the frame that shows it, so that
// frame never waits for it. Closing the window in that moment must not lose
// the change: the window tells the page before it goes, and the page sends
// what is still waiting, and the program writes it before it exits.
import assert from 'node:assert/strict';
import { rmSync } from 'node:fs';
import { after, describe, test } from 'node:test';

import { isAlive } from './lib/processes.mjs';
import { kTitle, launch, makeDataHome, until, waitForDocument } from './lib/harness.mjs';
import { pageAfterBoot, reloadWith, storedTasks } from './lib/page.mjs';
import { windowsTitled, xdotool } from './lib/x11.mjs';

const task = {
  id: 'close-me',
  title: 'Закрыть сразу после отметки',
  priority: 'high',
  status: 'review',
  quadrant: 'q2',
  completed: false,
  createdAt: '2026-03-01T10:00:00.000Z',
};

// A list as large as a long-used one (about 2 MB as export text).
const filler = Array.from({ length: 4999 }, (_, i) => ({
  id: `filler-${i}`,
  title: `Задача номер ${i}`,
  description: 'Подробное описание задачи, '.repeat(12),
  priority: 'low',
  status: 'backlog',
  quadrant: 'q4',
  tags: ['dev'],
  completed: false,
  createdAt: '2026-01-01T10:00:00.000Z',
}));

// Flips the card through its own button and, as soon as the page shows the
// change, closes the window through the page's close control, in the same
// task: before the next frame, when the change would go out. Returns what the
// card showed at the moment of the close.
const flipAndClose = (session) =>
  session.execute(
    `const check = () => document.querySelector('#view-matrix .task-card[data-id="close-me"] .tc-check');
     check().click();
     return new Promise((resolve) => setTimeout(resolve, 0)).then(() => {
       const shown = check().classList.contains('done');
       window.__NATIVE__.window.getCurrentWindow().close();
       return { shown };
     });`,
  );

const toggleCard = (session) =>
  session.execute(
    `document.querySelector('#view-matrix .task-card[data-id="close-me"] .tc-check').click();
     return null;`,
  );

const shownCompleted = (session) =>
  session.execute('return document.querySelector(\'#view-matrix .task-card[data-id="close-me"] .tc-check\').classList.contains("done");');

describe('closing the window right after a change', { timeout: 300000 }, () => {
  const dataHome = makeDataHome();
  after(() => rmSync(dataHome, { recursive: true, force: true }));

  // How the window is closed, right after the card was flipped.
  const closes = [
    // Several rounds through the page's close control, so a pass cannot come from timing luck.
    ...[1, 2, 3].map((round) => [`the page's close control (round ${round})`, async (session, before) => {
      const atClose = await flipAndClose(session);
      // The page showed the change when the close came.
      assert.deepEqual(atClose, { shown: !before.completed });
    }]),
    // The desktop's close reaches the window as a delete request too.
    ['the window manager (Alt+F4)', async (session) => {
      const [id] = await windowsTitled(kTitle);
      await xdotool('windowactivate', '--sync', id);
      await toggleCard(session);
      await xdotool('key', 'alt+F4');
    }],
  ];

  for (const [how, close] of closes) {
    test(`the change is there after a restart, closed through ${how}`, async () => {
      const first = await launch({ dataHome });
      let expected;
      try {
        const { session } = first;
        await waitForDocument(session);
        if ((await storedTasks(session))[0]?.id !== task.id) await reloadWith(session, { vortak7_tasks: JSON.stringify([task, ...filler]) });
        await pageAfterBoot(session);
        await session.execute('document.getElementById("modal-reminder")?.querySelector("button.btn-cancel")?.click(); return null;');
        const [before] = await storedTasks(session);
        expected = before.completed !== true;
        // Its web and network processes too: the next run must not start
        // while this one still runs.
        first.processTree();
        await close(session, before);
        await until(() => !isAlive(first.programPid), { timeoutMs: 15000, what: 'the program to exit' });
      } finally {
        assert.deepEqual(await first.close(), []);
      }

      const second = await launch({ dataHome });
      try {
        await pageAfterBoot(second.session);
        const [after, ...rest] = await storedTasks(second.session);
        assert.equal(rest.length, filler.length);
        assert.equal(after.id, task.id);
        assert.equal(after.completed, expected);
        assert.equal(await shownCompleted(second.session), expected);
      } finally {
        assert.deepEqual(await second.close(), []);
      }
    });
  }

  test('a page that does not answer the close is closed anyway', async () => {
    const app = await launch({ dataHome });
    try {
      const { session } = app;
      await waitForDocument(session);
      // Stuck for a minute as it hears of the close, as a hung page would be.
      await session.execute(
        `window.__NATIVE__.event.listen('window-closing', () => { const end = Date.now() + 60000; while (Date.now() < end); });
         setTimeout(() => window.__NATIVE__.window.getCurrentWindow().close(), 50);
         return null;`,
      );
      await until(() => !isAlive(app.programPid), { timeoutMs: 40000, what: 'the program to exit' });
    } finally {
      await app.close();
    }
  });
});
