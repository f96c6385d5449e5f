// The dialogs in Chromium: a task's whole life through the form and the
// detail, and an export downloaded from one profile and imported into another.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { browserForSuite, openBoard, until } from './harness.mjs';

const baseTask = { priority: 'medium', status: 'backlog', quadrant: 'q2', completed: false, createdAt: '2026-03-01T10:00:00.000Z', tags: [] };
const seeded = [
  { ...baseTask, id: 'e1', title: 'Экспорт: первая', description: 'строка "в кавычках"\nи вторая', priority: 'critical', quadrant: 'q1', dueDate: '2026-03-12', dueTime: '18:00', estimate: 0, tags: ['dev', 'работа'] },
  { ...baseTask, id: 'e2', title: 'Экспорт: вторая', description: '', status: 'ревью', completed: true, estimate: 1.5 },
];

const openApp = (browser, server, storage) => openBoard(browser, server, storage);

const storedTasks = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('vortak7_tasks')));
// The store gives every new or imported task its own id and creation time.
const withoutIdentity = (task) => {
  const rest = { ...task };
  delete rest.id;
  delete rest.createdAt;
  return rest;
};

describe('dialogs in a real browser', () => {
  let browser, server;
  browserForSuite((up) => ({ browser, server } = up));

  it('creates a task with N, edits it from its card, completes it from the detail and deletes it', async () => {
    const { context, page, record } = await openApp(browser, server, { vortak7_tasks: '[]' });
    try {
      await page.keyboard.press('n');
      await until(() => page.locator('#modal-task').count(), { what: 'the task form' });
      assert.equal(await page.evaluate(() => document.activeElement?.id), 'task-title', 'the title takes the focus');
      await page.keyboard.type('Отчёт за неделю');
      await page.selectOption('#task-priority', 'high');
      await page.fill('#task-date', '2026-03-20');
      await page.locator('#task-tags [data-tag="dev"]').click();
      await page.locator('#modal-task .modal-footer .btn-save').click();
      await until(async () => (await storedTasks(page)).length === 1, { what: 'the new task stored' });
      const [created] = await storedTasks(page);
      assert.deepEqual(withoutIdentity(created), {
        title: 'Отчёт за неделю', description: '', priority: 'high', status: 'backlog', quadrant: 'q2', tags: ['dev'], dueDate: '2026-03-20', completed: false,
      });
      const card = page.locator(`#view-matrix .task-card[data-id="${created.id}"]`);
      await until(() => card.count(), { what: 'the card in the matrix' });
      assert.equal(await page.locator('#modal-task').count(), 0);

      await card.hover();
      await card.locator('.tc-btn[title="Редактировать"]').click();
      await until(() => page.locator('#modal-task #modal-title', { hasText: 'РЕДАКТИРОВАНИЕ' }).count(), { what: 'the edit form' });
      assert.equal(await page.inputValue('#task-title'), 'Отчёт за неделю');
      await page.fill('#task-title', 'Отчёт за месяц');
      await page.fill('#task-estimate', '2.5');
      await page.locator('#modal-task .modal-footer .btn-save').click();
      await until(async () => (await storedTasks(page))[0].title === 'Отчёт за месяц', { what: 'the edit stored' });
      assert.equal((await storedTasks(page))[0].estimate, 2.5);

      await card.locator('.tc-title').click();
      await until(() => page.locator('#modal-detail').count(), { what: 'the detail dialog' });
      assert.match(await page.locator('#detail-body').innerText(), /2\.5 ч\./);
      await page.locator('#modal-detail button', { hasText: 'ЗАВЕРШИТЬ' }).click();
      await until(async () => (await storedTasks(page))[0].completed === true, { what: 'the task completed' });
      await until(async () => (await page.locator('#modal-detail button', { hasText: 'ЗАВЕРШИТЬ' }).count()) === 0, { what: 'the complete button gone' });
      assert.match(await page.locator('#detail-body').innerText(), /✓ ЗАВЕРШЕНО/);

      const questions = [];
      page.on('dialog', (d) => {
        questions.push(d.message());
        void d.accept();
      });
      await page.locator('#modal-detail button', { hasText: 'УДАЛИТЬ' }).click();
      await until(async () => (await storedTasks(page)).length === 0, { what: 'the task deleted' });
      assert.deepEqual(questions, ['Удалить задачу?']);
      await until(async () => (await page.locator('#modal-detail').count()) === 0, { what: 'the detail closed' });
      assert.deepEqual(record.pageErrors, []);
    } finally {
      await context.close();
    }
  });

  it('exports to a file that imports into a fresh profile with the same tasks and lists', async () => {
    const source = await openApp(browser, server, {
      vortak7_tasks: JSON.stringify(seeded),
      vortak7_tags: '["работа"]',
      vortak7_columns: '["ревью"]',
    });
    let file;
    try {
      await source.page.locator('button[title="Экспорт/Импорт данных"]').click();
      await until(() => source.page.locator('#modal-export').count(), { what: 'the export dialog' });
      const [download] = await Promise.all([
        source.page.waitForEvent('download'),
        source.page.locator('#modal-export button', { hasText: 'СКАЧАТЬ ФАЙЛ' }).click(),
      ]);
      assert.equal(download.suggestedFilename(), 'vortak-7-export-2026-03-10.json');
      file = await download.path();
      const text = await readFile(file, 'utf8');
      const payload = JSON.parse(text);
      // Byte for byte: members in order, each task's fields as stored, two-space indent, no final line break.
      const expected = { tasks: seeded, customTags: ['работа'], customColumns: ['ревью'], exportedAt: payload.exportedAt };
      assert.equal(text, JSON.stringify(expected, null, 2));
      assert.match(payload.exportedAt, /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/);
      assert.ok(text.endsWith('\n}'), 'no line break after the closing brace');
    } catch (error) {
      await source.context.close();
      throw error;
    }
    // The downloaded file lives as long as its context, which stays open for the import.

    const target = await openApp(browser, server, { vortak7_tasks: '[]' });
    try {
      const alerts = [];
      target.page.on('dialog', (d) => {
        alerts.push(d.message());
        void d.accept();
      });
      await target.page.locator('button[title="Экспорт/Импорт данных"]').click();
      await until(() => target.page.locator('#modal-export').count(), { what: 'the export dialog' });
      await target.page.setInputFiles('#modal-export input[type="file"]', file);
      await until(async () => (await target.page.inputValue('#modal-export textarea')).includes('Экспорт: первая'), { what: 'the file in the text area' });
      assert.deepEqual(await storedTasks(target.page), [], 'choosing a file imports nothing yet');
      await target.page.locator('#modal-export button', { hasText: 'ЗАГРУЗИТЬ ДАННЫЕ' }).click();
      await until(async () => (await storedTasks(target.page)).length === 2, { what: 'the imported tasks' });
      assert.deepEqual(alerts, ['Данные успешно импортированы!']);
      const imported = await storedTasks(target.page);
      assert.deepEqual(imported.map(withoutIdentity), seeded.map(withoutIdentity));
      assert.ok(imported.every((t) => !['e1', 'e2'].includes(t.id)), 'imported tasks get new ids');
      assert.deepEqual(await target.page.evaluate(() => [localStorage.getItem('vortak7_tags'), localStorage.getItem('vortak7_columns')]), ['["работа"]', '["ревью"]']);
      await until(async () => (await target.page.locator('#modal-export').count()) === 0, { what: 'the dialog closed' });
      await until(() => target.page.locator('#view-matrix .task-card').count().then((n) => n === 2), { what: 'both cards drawn' });
    } finally {
      await target.context.close();
      await source.context.close();
    }
  });
});
