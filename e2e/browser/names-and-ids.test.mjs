// Names and ids the user did not type through the dialogs, in Chromium: a
// stored list with a repeated id, custom names that look like markup or like
// the fixed filters, an import with untidy names, and an estimate below zero.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { browserForSuite, openBoard, until } from './harness.mjs';

const base = { priority: 'medium', status: 'backlog', quadrant: 'q2', completed: false, createdAt: '2026-03-01T10:00:00.000Z', tags: [] };
const SPACED = ['x status-bar', 'w modal-overlay show'];
const seeded = [
  { ...base, id: 'dup', title: 'Первая с общим id' },
  { ...base, id: 'dup', title: 'Вторая с общим id' },
  { ...base, id: 's1', title: 'В колонке со строкой состояния', status: SPACED[0], tags: ['all'] },
  { ...base, id: 's2', title: 'В колонке с оверлеем', status: SPACED[1] },
];

const openApp = (browser, server, storage) => openBoard(browser, server, storage);

const stored = (page, key) => page.evaluate((k) => JSON.parse(localStorage.getItem(k) ?? 'null'), key);
const matrixTitles = (page) => page.locator('#view-matrix .task-card .tc-title').allInnerTexts();

describe('names and ids in a real browser', () => {
  let browser, server;
  browserForSuite((up) => ({ browser, server } = up));

  it('keeps every view whole and each task its own, refuses the names and the estimate the dialogs must refuse', async () => {
    const { context, page, record } = await openApp(browser, server, {
      vortak7_tasks: JSON.stringify(seeded),
      vortak7_tags: JSON.stringify(['all']),
      vortak7_columns: JSON.stringify(SPACED),
    });
    try {
      // A stored tag named "all" leaves the filter "all" passing every task.
      await until(async () => (await matrixTitles(page)).length === 4, { what: 'all four cards in the matrix' });
      const ids = await page.locator('#view-matrix .task-card').evaluateAll((cards) => cards.map((c) => c.dataset.id));
      assert.equal(new Set(ids).size, 4, `each card has its own id: ${ids}`);

      // The second of two tasks that shared an id is deleted alone and comes back alone.
      page.on('dialog', (d) => d.accept());
      const second = page.locator('#view-matrix .task-card', { hasText: 'Вторая с общим id' });
      await second.hover();
      await second.locator('.tc-btn.del').click();
      await until(async () => (await matrixTitles(page)).length === 3, { what: 'one card deleted' });
      assert.ok((await matrixTitles(page)).includes('Первая с общим id'));
      await page.locator('#sb-undo').click();
      await until(async () => (await matrixTitles(page)).length === 4, { what: 'the card back' });

      // Columns named like markup: one class token each, nothing collapsed or laid over the frame.
      await page.click('.nav-tab[data-view="kanban"]');
      await until(() => page.locator('.kanban-col').count().then((n) => n === 6), { what: 'the board with six columns' });
      const custom = await page.locator('.kanban-col').evaluateAll((cols) =>
        cols.slice(4).map((c) => ({ status: c.dataset.status, classes: [...c.classList], width: c.getBoundingClientRect().width })),
      );
      assert.deepEqual(custom.map((c) => [c.status, c.classes]), [
        [SPACED[0], ['kanban-col', 'col-x%20status-bar']],
        [SPACED[1], ['kanban-col', 'col-w%20modal-overlay%20show']],
      ]);
      assert.ok(custom.every((c) => c.width > 100), `both columns drawn at full width: ${JSON.stringify(custom)}`);
      assert.equal(await page.locator('#kb-tasks-x\\%20status-bar .task-card').count(), 1);
      const onTop = await page.evaluate(() => {
        const field = document.getElementById('search-input').getBoundingClientRect();
        return document.elementFromPoint(field.x + field.width / 2, field.y + field.height / 2)?.id;
      });
      assert.equal(onTop, 'search-input', 'the search field is not covered');

      // The tags dialog refuses a fixed filter id.
      await page.click('button[title="Управление тегами"]');
      await page.fill('#new-tag-name', ' High ');
      await page.click('#modal-tags .btn-add-name');
      assert.deepEqual(await stored(page, 'vortak7_tags'), ['all']);
      assert.equal(await page.inputValue('#new-tag-name'), ' High ');
      await page.click('#modal-tags .modal-close');

      // An import's names follow the typed names' rules.
      await page.click('button[title="Экспорт/Импорт данных"]');
      await page.fill('#modal-export .export-text', JSON.stringify({ customTags: [' Работа', 'работа ', 'Design', 'low'], customColumns: ['QA', ' qa', 'Backlog', 'all'] }));
      await page.click('#modal-export .import-run');
      await until(async () => JSON.stringify(await stored(page, 'vortak7_columns')) === '["qa"]', { what: 'the imported columns' });
      assert.deepEqual(await stored(page, 'vortak7_tags'), ['работа']);
      if (await page.locator('#modal-export').count()) await page.click('#modal-export .modal-close');

      // An estimate below zero is refused beside its field.
      await page.keyboard.press('n');
      await until(() => page.locator('#modal-task').count(), { what: 'the task form' });
      await page.fill('#task-title', 'С отрицательной оценкой');
      await page.fill('#task-estimate', '-5');
      await page.locator('#modal-task .modal-footer .btn-save').click();
      await until(() => page.locator('#task-estimate-error').count(), { what: 'the estimate message' });
      assert.equal(await page.locator('#task-estimate-error').innerText(), 'Оценка не может быть отрицательной');
      assert.equal(await page.locator('#modal-task').count(), 1, 'the form stays open');
      assert.ok(!(await stored(page, 'vortak7_tasks')).some((t) => t.title === 'С отрицательной оценкой'));
      assert.equal(await page.evaluate(() => document.activeElement?.id), 'task-estimate');

      assert.deepEqual(record.pageErrors, []);
    } finally {
      await context.close();
    }
  });
});
