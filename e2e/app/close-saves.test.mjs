// The task list is written a little after a change, so the frame that shows
// the change never waits for it. Closing the window in that moment must not
// lose the change: the window asks the page before it goes, and the page
// writes what is still waiting.
import assert from 'node:assert/strict';
import { rmSync } from 'node:fs';
import { after, describe, test } from 'node:test';

import { isAlive } from './lib/processes.mjs';
import { launch, makeDataHome, until, waitForDocument } from './lib/harness.mjs';
import { pageAfterBoot, reloadWith, storedTasks } from './lib/page.mjs';

const task = {
  id: 'close-me',
  title: 'Закрыть сразу после отметки',
  priority: 'high',
  status: 'review',
  quadrant: 'q2',
  completed: false,
  createdAt: '2026-03-01T10:00:00.000Z',
};

// Completes the card through its own button and closes the window through the
// page's close control in the same turn, before the list's write is due.
// Returns what storage held at the moment of the close.
const completeAndClose = (session) =>
  session.execute(
    `document.querySelector('#view-matrix .task-card[data-id="close-me"] .tc-check').click();
     const before = JSON.parse(localStorage.getItem('vortak7_tasks'));
     window.__NATIVE__.window.getCurrentWindow().close();
     return before.find((t) => t.id === 'close-me').completed;`,
  );

describe('closing the window right after a change', { timeout: 240000 }, () => {
  const dataHome = makeDataHome();
  after(() => rmSync(dataHome, { recursive: true, force: true }));

  // Several rounds, each flipping the card, so a pass cannot come from timing luck.
  for (const round of [1, 2, 3]) {
    test(`the change is there after a restart (round ${round})`, async () => {
      const first = await launch({ dataHome });
      let expected;
      try {
        const { session } = first;
        if (round === 1) {
          await waitForDocument(session);
          await reloadWith(session, { vortak7_tasks: JSON.stringify([task]) });
        }
        await pageAfterBoot(session);
        await session.execute('document.getElementById("modal-reminder")?.querySelector("button.btn-cancel")?.click(); return null;');
        const [before] = await storedTasks(session);
        expected = before.completed !== true;
        const storedAtClose = await completeAndClose(session);
        // The close came while the write was still waiting.
        assert.equal(storedAtClose, before.completed);
        await until(() => !isAlive(first.programPid), { timeoutMs: 15000, what: 'the program to exit' });
      } finally {
        assert.deepEqual(await first.close(), []);
      }

      const second = await launch({ dataHome });
      try {
        await pageAfterBoot(second.session);
        const [after] = await storedTasks(second.session);
        assert.equal(after.id, task.id);
        assert.equal(after.completed, expected);
        const shown = await second.session.execute(
          'return document.querySelector(\'#view-matrix .task-card[data-id="close-me"] .tc-check\').classList.contains("done");',
        );
        assert.equal(shown, expected);
      } finally {
        assert.deepEqual(await second.close(), []);
      }
    });
  }
});
