// The board without a pointer, in Chromium: a card reached with Tab shows its
// buttons and opens on Enter; Space, the arrows and Space carry a card to
// another quadrant or column, Escape puts it back, and the live region says
// each step in Russian.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { browserForSuite, openSeededBoard, until } from './harness.mjs';

const baseTask = { priority: 'medium', status: 'backlog', quadrant: 'q1', completed: false, createdAt: '2026-03-01T10:00:00.000Z', tags: [] };
const tasks = [
  { ...baseTask, id: 'm1', title: 'Матрица: переносимая', priority: 'critical', quadrant: 'q1' },
  { ...baseTask, id: 'k1', title: 'Канбан: в очереди', quadrant: 'q2', status: 'backlog' },
];

const openApp = (browser, server) => openSeededBoard(browser, server, tasks);

const stored = (page, id) =>
  page.evaluate((taskId) => JSON.parse(localStorage.getItem('vortak7_tasks')).find((t) => t.id === taskId), id);
const focusedId = (page) => page.evaluate(() => document.activeElement?.closest('.task-card')?.getAttribute('data-id') ?? null);
const focusedIsCard = (page) => page.evaluate(() => document.activeElement?.classList.contains('task-card') ?? false);
const spoken = (page) => page.evaluate(() => document.querySelector('[id^="DndLiveRegion"]')?.textContent ?? '');

/** Tabs through the page until the card itself has the focus. */
async function tabTo(page, id) {
  for (let i = 0; i < 80; i++) {
    await page.keyboard.press('Tab');
    if ((await focusedId(page)) === id && (await focusedIsCard(page))) return;
  }
  throw new Error(`Tab never reached the card ${id}`);
}

/** Space on the focused card, then the keys once the drag has begun. */
async function carry(page, keys) {
  await page.keyboard.press('Space');
  await until(async () => (await page.locator('.task-card.overlay').count()) === 1, { what: 'the card picked up' });
  // The drag listens for its keys from the task after its start.
  await until(async () => (await spoken(page)).includes('поднята'), { what: 'the pick-up announced' });
  for (const key of keys) {
    const before = await spoken(page);
    await page.keyboard.press(key);
    if (key.startsWith('Arrow')) await until(async () => (await spoken(page)) !== before, { what: `the move by ${key} announced` });
  }
}

describe('the board with the keyboard', () => {
  let browser, server;
  browserForSuite((up) => ({ browser, server } = up));

  it('a card reached with Tab shows its buttons, and Enter opens its detail', async () => {
    const { context, page, record } = await openApp(browser, server);
    try {
      const actions = page.locator('[data-id="m1"] .tc-actions');
      assert.equal(await actions.evaluate((el) => getComputedStyle(el).opacity), '0', 'the buttons are hidden at rest');
      await tabTo(page, 'm1');
      await until(async () => (await actions.evaluate((el) => getComputedStyle(el).opacity)) === '1', { what: 'the buttons shown' });
      const outline = await page.locator('[data-id="m1"]').evaluate((el) => getComputedStyle(el).outlineStyle);
      assert.notEqual(outline, 'none', 'the focused card is marked');
      // Tab goes on into the card's own buttons, which stay shown.
      await page.keyboard.press('Tab');
      assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'Отметить выполненной');
      assert.equal(await actions.evaluate((el) => getComputedStyle(el).opacity), '1');

      await page.keyboard.press('Shift+Tab');
      await page.keyboard.press('Enter');
      await until(() => page.locator('#modal-detail').count(), { what: 'the detail dialog' });
      assert.match(await page.locator('#modal-detail .detail-title').textContent(), /Матрица: переносимая/);
      assert.deepEqual(record.pageErrors, []);
    } finally {
      await context.close();
    }
  });

  it('Space, arrows, Space move a matrix card through the drop decision, and the focus stays on it', async () => {
    const { context, page, record } = await openApp(browser, server);
    try {
      await tabTo(page, 'm1');
      await carry(page, ['ArrowRight', 'ArrowDown']);
      assert.match(await spoken(page), /над целью: квадрант Q4 — ИСКЛЮЧИТЬ/);
      await page.keyboard.press('Space');
      await until(async () => (await stored(page, 'm1')).quadrant === 'q4', { what: 'm1 stored in q4' });
      const t = await stored(page, 'm1');
      assert.deepEqual([t.priority, t.status, t.completed], ['critical', 'backlog', false]);
      await until(() => page.locator('#q4-tasks [data-id="m1"]').count(), { what: 'the card drawn in q4' });
      assert.equal(await spoken(page), 'Задача «Матрица: переносимая» перенесена, цель: квадрант Q4 — ИСКЛЮЧИТЬ.');
      const dnd = record.console.map((m) => m.text).filter((l) => l.startsWith('[DnD]'));
      assert.ok(dnd.includes('[DnD] Matrix Drop: m1 -> q4'), JSON.stringify(dnd));
      await until(async () => (await focusedId(page)) === 'm1', { what: 'the focus on the moved card' });
      assert.equal(await page.locator('.quadrant.drop-hover').count(), 0, 'no quadrant stays lit after the drop');
      assert.deepEqual(record.pageErrors, []);
    } finally {
      await context.close();
    }
  });

  it('carries a kanban card into ГОТОВО, and Escape puts one back', async () => {
    const { context, page, record } = await openApp(browser, server);
    try {
      await page.click('.nav-tab[data-view="kanban"]');
      await until(() => page.locator('#kb-tasks-backlog [data-id="k1"]').count(), { what: 'the board' });
      await page.locator('[data-id="k1"]').focus();
      await carry(page, ['ArrowRight', 'ArrowRight', 'ArrowRight']);
      assert.match(await spoken(page), /над целью: колонка ГОТОВО/);
      await page.keyboard.press('Space');
      await until(async () => (await stored(page, 'k1')).status === 'done', { what: 'k1 stored as done' });
      assert.equal((await stored(page, 'k1')).completed, true);
      await until(() => page.locator('#kb-tasks-done [data-id="k1"]').count(), { what: 'the card drawn in ГОТОВО' });

      await until(async () => (await focusedId(page)) === 'k1', { what: 'the focus on the moved card' });
      await carry(page, ['ArrowLeft', 'Escape']);
      await until(async () => (await spoken(page)) === 'Перенос отменён, задача «Канбан: в очереди» осталась на месте.', {
        what: 'the cancel announced',
      });
      await until(async () => (await page.locator('.task-card.overlay').count()) === 0, { what: 'the glide back to end' });
      assert.equal((await stored(page, 'k1')).status, 'done');
      assert.equal(await page.locator('#kb-tasks-done [data-id="k1"]').count(), 1);
      assert.deepEqual(record.pageErrors, []);
    } finally {
      await context.close();
    }
  });
});
