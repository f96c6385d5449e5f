// Recurring tasks in Chromium: a weekly task made in the form, completed from
// its card, comes again a week later in the matrix and the calendar; taking
// the completion back removes that occurrence.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { browserForSuite, openBoard, until } from './harness.mjs';

// The clock stands at Tuesday 10 March 2026, 09:00.
const openApp = (browser, server) => openBoard(browser, server, { vortak7_tasks: '[]' });

const storedTasks = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('vortak7_tasks')));

describe('recurring tasks in a real browser', () => {
  let browser, server;
  browserForSuite((up) => ({ browser, server } = up));

  it('a weekly task made in the form, completed, comes again next week in the matrix and the calendar; unchecking removes it', async () => {
    const { context, page, record } = await openApp(browser, server);
    try {
      await page.keyboard.press('n');
      await until(() => page.locator('#modal-task').count(), { what: 'the task form' });
      await page.keyboard.type('Планёрка');
      await page.selectOption('#task-repeat', 'weekly');
      await page.locator('#modal-task .modal-footer .btn-save').click();
      // Without a due date the form says why and keeps the dialog open.
      await until(() => page.locator('#task-repeat-error').count(), { what: 'the missing due date named' });
      assert.equal(await page.locator('#task-repeat-error').textContent(), 'Для повтора нужен дедлайн');
      await page.fill('#task-date', '2026-03-10');
      await page.locator('#task-repeat-days [data-day="1"]').click();
      await page.locator('#modal-task .modal-footer .btn-save').click();
      await until(async () => (await storedTasks(page)).length === 1, { what: 'the new task stored' });
      const [first] = await storedTasks(page);
      assert.deepEqual(first.recurrence, { rule: 'FREQ=WEEKLY;BYDAY=TU', from: 'due' });
      assert.deepEqual(Object.keys(first).slice(-3), ['id', 'createdAt', 'recurrence']);

      const firstCard = page.locator(`#view-matrix .task-card[data-id="${first.id}"]`);
      await until(() => firstCard.count(), { what: 'the card in the matrix' });
      assert.equal(await firstCard.locator('.tc-repeat').textContent(), '↻ каждый вторник');

      await firstCard.locator('.tc-check').click();
      await until(async () => (await storedTasks(page)).length === 2, { what: 'the next occurrence stored' });
      const [done, next] = await storedTasks(page);
      assert.equal(done.completed, true);
      assert.equal(next.completed, false);
      assert.equal(next.dueDate, '2026-03-17');
      assert.equal(next.title, 'Планёрка');
      assert.notEqual(next.id, first.id);
      const nextCard = page.locator(`#view-matrix .task-card[data-id="${next.id}"]`);
      await until(() => nextCard.count(), { what: 'the next occurrence in the matrix' });
      assert.equal(await nextCard.locator('.tc-due').textContent(), '17.03');

      // The calendar: the next one on the 17th as a task, the ones after it dimmed.
      await page.locator('.nav-tab[data-view="calendar"]').click();
      await until(() => page.locator('#view-calendar').count(), { what: 'the calendar' });
      const entries = (day) =>
        page.evaluate((d) => {
          const cell = [...document.querySelectorAll('.cal-day:not(.other-month)')].find((c) => c.querySelector('.cal-day-num')?.textContent === d);
          return [...(cell?.querySelectorAll('.cal-task-dot') ?? [])].map((e) => `${e.classList.contains('future') ? 'future ' : ''}${e.textContent}`);
        }, String(day));
      assert.deepEqual(await entries(17), ['Планёрка']);
      assert.deepEqual(await entries(24), ['future ↻ Планёрка']);
      await page.locator('.nav-tab[data-view="matrix"]').click();
      await until(() => firstCard.count(), { what: 'the matrix again' });

      await firstCard.locator('.tc-check').click();
      await until(async () => (await storedTasks(page)).length === 1, { what: 'the occurrence removed' });
      await until(async () => (await nextCard.count()) === 0, { what: 'its card gone' });
      assert.equal((await storedTasks(page))[0].completed, false);
      assert.deepEqual(record.pageErrors, []);
    } finally {
      await context.close();
    }
  });
});
