// Quick add in Chromium: Q puts the focus in the filter bar's field, the line
// under it tells what a typed phrase will make without moving the view, and
// Enter makes that task, found afterwards in its quadrant and in storage.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { browserForSuite, openSeededBoard, until } from './harness.mjs';

const tasks = [
  { id: 'seed', title: 'Уже на доске', priority: 'medium', status: 'backlog', quadrant: 'q3', completed: false, createdAt: '2026-03-01T10:00:00.000Z', tags: [] },
];

// The board's clock stands at Tuesday 10 March 2026, 09:00.
const phrases = [
  {
    text: 'позвонить маме завтра в 15:00 #личное',
    preview: '→ «позвонить маме» · СРОК: ср 11.03.2026 15:00 · ТЕГИ: #ЛИЧНОЕ · ПРИОРИТЕТ: СРЕДНИЙ (Q2)',
    task: { title: 'позвонить маме', dueDate: '2026-03-11', dueTime: '15:00', tags: ['personal'], priority: 'medium', quadrant: 'q2' },
  },
  {
    text: 'починить сервер !критично #Разраб',
    preview: '→ «починить сервер» · ТЕГИ: #РАЗРАБ. · ПРИОРИТЕТ: КРИТИЧЕСКИЙ (Q1)',
    task: { title: 'починить сервер', tags: ['dev'], priority: 'critical', quadrant: 'q1' },
  },
  {
    text: 'каждый понедельник отчёт !низкий',
    preview: '→ «отчёт» · СРОК: пн 16.03.2026 · ПРИОРИТЕТ: НИЗКИЙ (Q4) · ↻ каждый понедельник',
    task: { title: 'отчёт', dueDate: '2026-03-16', tags: [], priority: 'low', quadrant: 'q4', recurrence: { rule: 'FREQ=WEEKLY;BYDAY=MO', from: 'due' } },
  },
];

const storedByTitle = (page, title) =>
  page.evaluate((t) => JSON.parse(localStorage.getItem('vortak7_tasks') ?? '[]').find((task) => task.title === t) ?? null, title);

describe('quick add', () => {
  let browser, server;
  browserForSuite((s) => ({ browser, server } = s));

  it('makes the three typed tasks, each shown first in the line under the field', async () => {
    const { context, page, record } = await openSeededBoard(browser, server, tasks);
    try {
      const field = page.locator('#quick-add');
      assert.equal(await field.getAttribute('placeholder'), '// быстро: завтра 15:00 #тег !высокий');
      assert.equal(await field.evaluate((el) => el.closest('#filter-bar') !== null), true);

      await page.evaluate(() => document.activeElement?.blur());
      await page.keyboard.press('q');
      await until(() => page.evaluate(() => document.activeElement?.id === 'quick-add'), { what: 'the focus in the quick-add field' });
      assert.equal(await field.inputValue(), '', 'the Q itself is not typed');

      const viewTop = () => page.evaluate(() => document.getElementById('view-matrix').getBoundingClientRect().top);
      const topBefore = await viewTop();

      for (const { text, preview, task } of phrases) {
        await field.fill(text);
        const line = page.locator('#quick-add-preview');
        await until(async () => (await line.isVisible()) && (await line.textContent()) === preview, { what: `the preview of "${text}"` });
        assert.equal(await viewTop(), topBefore, 'the preview line floats over the view');
        await field.press('Enter');
        await until(async () => (await field.inputValue()) === '' && !(await line.isVisible()), { what: 'the field emptied' });
        const stored = await until(() => storedByTitle(page, task.title), { what: `"${task.title}" stored` });
        for (const [key, value] of Object.entries(task)) assert.deepEqual(stored[key], value, `${task.title}: ${key}`);
        assert.equal(stored.completed, false);
        assert.equal(stored.status, 'backlog');
        await until(
          () => page.evaluate(({ id, quadrant }) => !!document.querySelector(`#${quadrant}-tasks [data-id="${id}"]`), { id: stored.id, quadrant: task.quadrant }),
          { what: `"${task.title}" in ${task.quadrant}` },
        );
      }
      assert.deepEqual(record.pageErrors, []);
    } finally {
      await context.close();
    }
  });
});
