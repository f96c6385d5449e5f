// Real pointer drags in Chromium: cards between quadrants and kanban columns,
// what a short press and a right-button drag do, and where a card released
// far outside the board lands.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { browserForSuite, openSeededBoard, until } from './harness.mjs';

const baseTask = { priority: 'medium', status: 'backlog', quadrant: 'q1', completed: false, createdAt: '2026-03-01T10:00:00.000Z', tags: [] };
const tasks = [
  { ...baseTask, id: 'm1', title: 'Матрица: переносимая', priority: 'critical', quadrant: 'q1' },
  { ...baseTask, id: 'k1', title: 'Канбан: в очереди', quadrant: 'q2', status: 'backlog' },
  { ...baseTask, id: 'k2', title: 'Канбан: на проверке', quadrant: 'q3', status: 'review' },
];

const openApp = (browser, server) => openSeededBoard(browser, server, tasks);

const stored = (page, id) =>
  page.evaluate((taskId) => JSON.parse(localStorage.getItem('vortak7_tasks')).find((t) => t.id === taskId), id);

const centreOf = async (locator) => {
  const b = await locator.boundingBox();
  return { x: b.x + b.width / 2, y: b.y + b.height / 2 };
};

// A drag the way a hand makes one: press, several moves, release.
async function drag(page, from, to, { button = 'left', steps = 12 } = {}) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down({ button });
  await page.mouse.move(from.x + 8, from.y + 8, { steps: 2 });
  await page.mouse.move(to.x, to.y, { steps });
  // Let the collision check see the final position before the release.
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  await page.mouse.up({ button });
  // The overlay copy of the card glides to its place after the release; on a
  // busy machine it may still be there when the next step looks for the card.
  await until(async () => (await page.locator('.task-card.overlay').count()) === 0, { what: 'the drop glide to end' });
}

const dndLines = (record) => record.console.filter((m) => m.text.startsWith('[DnD]')).map((m) => m.text);

describe('drag and drop with a real pointer', () => {
  let browser, server;
  browserForSuite((up) => ({ browser, server } = up));

  it('moves a matrix card to another quadrant and changes only its quadrant', async () => {
    const { context, page, record } = await openApp(browser, server);
    try {
      await drag(page, await centreOf(page.locator('[data-id="m1"]')), await centreOf(page.locator('#q4-tasks')));
      await until(async () => (await stored(page, 'm1')).quadrant === 'q4', { what: 'm1 stored in q4' });
      const t = await stored(page, 'm1');
      assert.deepEqual([t.priority, t.status, t.completed], ['critical', 'backlog', false]);
      await until(() => page.locator('#q4-tasks [data-id="m1"]').count(), { what: 'the card drawn in q4' });
      assert.equal(await page.locator('#q1-tasks [data-id="m1"]').count(), 0);
      assert.ok(dndLines(record).some((l) => l === '[DnD] Drag start: m1'), JSON.stringify(dndLines(record)));
      assert.ok(dndLines(record).some((l) => l === '[DnD] Matrix Drop: m1 -> q4'), JSON.stringify(dndLines(record)));
      assert.equal(await page.locator('.quadrant.drop-hover').count(), 0, 'no quadrant stays lit after the drop');
      assert.deepEqual(record.pageErrors, []);
    } finally {
      await context.close();
    }
  });

  it('drags a kanban card into ГОТОВО and back into В РАБОТЕ', async () => {
    const { context, page } = await openApp(browser, server);
    try {
      await page.click('.nav-tab[data-view="kanban"]');
      await until(() => page.locator('#kb-tasks-backlog [data-id="k1"]').count(), { what: 'the board' });
      await drag(page, await centreOf(page.locator('[data-id="k1"]')), await centreOf(page.locator('#kb-tasks-done')));
      await until(async () => (await stored(page, 'k1')).status === 'done', { what: 'k1 in done' });
      assert.equal((await stored(page, 'k1')).completed, true);
      await until(() => page.locator('#kb-tasks-done [data-id="k1"].completed').count(), { what: 'the dimmed card in done' });
      assert.equal(await page.locator('#kb-count-done').textContent(), '1');

      await drag(page, await centreOf(page.locator('[data-id="k1"]')), await centreOf(page.locator('#kb-tasks-inprogress')));
      await until(async () => (await stored(page, 'k1')).status === 'inprogress', { what: 'k1 back in progress' });
      const t = await stored(page, 'k1');
      assert.equal(t.completed, false);
      assert.equal(t.quadrant, 'q2', 'a column drop leaves the quadrant');
    } finally {
      await context.close();
    }
  });

  it('a short press opens the detail and starts no drag; a right-button drag starts none', async () => {
    const { context, page, record } = await openApp(browser, server);
    try {
      const card = page.locator('[data-id="m1"]');
      const at = await centreOf(card.locator('.tc-title'));
      await page.mouse.move(at.x, at.y);
      await page.mouse.down();
      await page.mouse.move(at.x + 2, at.y + 1);
      await page.mouse.up();
      await until(() => page.locator('#modal-detail').count(), { what: 'the detail dialog' });
      assert.deepEqual(dndLines(record), []);
      // Close the detail dialog through its own button so it does not cover the matrix.
      await page.locator('#modal-detail button', { hasText: 'ЗАКРЫТЬ' }).first().click();
      await until(async () => (await page.locator('#modal-detail').count()) === 0, { what: 'the detail dialog to close' });

      const before = JSON.stringify(await stored(page, 'm1'));
      await drag(page, await centreOf(card), await centreOf(page.locator('#q4-tasks')), { button: 'right' });
      // A drag would have logged at once; give the page a few frames to be sure.
      await page.evaluate(() => new Promise((r) => setTimeout(r, 200)));
      assert.deepEqual(dndLines(record), []);
      // A list change would be written a little later; the page going writes it now.
      await page.evaluate(() => dispatchEvent(new Event('pagehide')));
      assert.equal(JSON.stringify(await stored(page, 'm1')), before);
      assert.equal(await page.locator('#q1-tasks [data-id="m1"]').count(), 1);
    } finally {
      await context.close();
    }
  });

  it('a card released far outside the board lands in the column whose centre is nearest', async () => {
    const { context, page, record } = await openApp(browser, server);
    try {
      await page.click('.nav-tab[data-view="kanban"]');
      await until(() => page.locator('#kb-tasks-review [data-id="k2"]').count(), { what: 'the board' });
      const from = await centreOf(page.locator('[data-id="k2"]'));
      const far = { x: 3, y: 880 };
      await page.mouse.move(from.x, from.y);
      await page.mouse.down();
      await page.mouse.move(far.x, far.y, { steps: 15 });
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      // The nearest column by the centre of the dragged copy, measured as the page lays them out now.
      const expected = await page.evaluate(() => {
        const overlay = document.querySelector('.task-card.overlay').getBoundingClientRect();
        const c = { x: overlay.left + overlay.width / 2, y: overlay.top + overlay.height / 2 };
        let best = null;
        for (const list of document.querySelectorAll('.kc-tasks')) {
          const r = list.getBoundingClientRect();
          const d = Math.hypot(r.left + r.width / 2 - c.x, r.top + r.height / 2 - c.y);
          if (!best || d < best.d) best = { id: list.dataset.status, d };
        }
        return best.id;
      });
      await page.mouse.up();
      assert.notEqual(expected, 'review', 'the release point is nearer another column');
      await until(async () => (await stored(page, 'k2')).status === expected, { what: `k2 in ${expected}` });
      assert.ok(dndLines(record).includes(`[DnD] Kanban Drop: k2 -> ${expected}`), JSON.stringify(dndLines(record)));
    } finally {
      await context.close();
    }
  });
});
