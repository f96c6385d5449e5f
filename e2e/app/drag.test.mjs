// A card dragged between quadrants in the program's own window with a real
// pointer (WebDriver input actions): the move is in local storage, and the
// next start of the program shows the card where it was dropped.
import assert from 'node:assert/strict';
import { rmSync } from 'node:fs';
import { after, describe, test } from 'node:test';

import { launch, makeDataHome, until, waitForDocument } from './lib/harness.mjs';
import { pointerActions, reloadWith, storedTasks } from './lib/page.mjs';

const task = {
  id: 'drag-me',
  title: 'Перетащить в q4',
  priority: 'critical',
  status: 'review',
  quadrant: 'q1',
  completed: false,
  createdAt: '2026-03-01T10:00:00.000Z',
};

const centreOf = (session, selector) =>
  session.execute(
    `const r = document.querySelector(arguments[0]).getBoundingClientRect();
     return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + Math.min(r.height / 2, 40)) };`,
    selector,
  );

const storedTask = async (session) => (await storedTasks(session)).find((t) => t.id === task.id);

describe('drag and drop in the program window', { timeout: 180000 }, () => {
  const dataHome = makeDataHome();
  after(() => rmSync(dataHome, { recursive: true, force: true }));

  test('a card dragged to another quadrant is there after a restart', async () => {
    const first = await launch({ dataHome });
    try {
      const { session } = first;
      await waitForDocument(session);
      await reloadWith(session, { vortak7_tasks: JSON.stringify([task]) });
      // The boot screen covers the page for six seconds.
      await until(() => session.execute('return !document.getElementById("boot") && !!document.querySelector("#q1-tasks [data-id=drag-me]");'), {
        timeoutMs: 20000,
        what: 'the matrix with the card in q1',
      });
      await session.execute('document.getElementById("modal-reminder")?.querySelector("button.btn-cancel")?.click(); return null;');

      const from = await centreOf(session, '[data-id="drag-me"] .tc-title');
      const to = await centreOf(session, '#q4-tasks');
      const moves = [];
      for (let i = 1; i <= 10; i++) {
        moves.push({ type: 'pointerMove', duration: 30, origin: 'viewport', x: Math.round(from.x + ((to.x - from.x) * i) / 10), y: Math.round(from.y + ((to.y - from.y) * i) / 10) });
      }
      await pointerActions(session, [
        { type: 'pointerMove', duration: 0, origin: 'viewport', x: from.x, y: from.y },
        { type: 'pointerDown', button: 0 },
        { type: 'pointerMove', duration: 50, origin: 'viewport', x: from.x + 10, y: from.y + 10 },
        ...moves,
        { type: 'pause', duration: 100 },
        { type: 'pointerUp', button: 0 },
      ]);
      await until(async () => (await storedTask(session))?.quadrant === 'q4', { timeoutMs: 10000, what: 'the task stored in q4' });
      const moved = await storedTask(session);
      assert.deepEqual([moved.priority, moved.status, moved.completed], ['critical', 'review', false]);

      await first.session.execute('setTimeout(() => window.__NATIVE__.window.getCurrentWindow().close(), 50); return null;');
    } finally {
      await first.close();
    }

    const second = await launch({ dataHome });
    try {
      await waitForDocument(second.session);
      assert.equal((await storedTask(second.session))?.quadrant, 'q4');
      await until(() => second.session.execute('return !!document.querySelector("#q4-tasks [data-id=drag-me]");'), {
        timeoutMs: 20000,
        what: 'the card drawn in q4 after the restart',
      });
    } finally {
      await second.close();
    }
  });
});
