// The dialog on top keeps the keys and the focus, in Chromium: N pressed in
// the tags, columns or export dialog opens nothing under it, and the undo of a
// column delete is offered where it can be clicked.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { browserForSuite, openRecordedPage, seedStorage, until } from './harness.mjs';

const task = { id: 'q1', title: 'В колонке QA', priority: 'medium', status: 'qa', quadrant: 'q2', completed: false, createdAt: '2026-03-01T10:00:00.000Z', tags: [] };

async function openApp(browser, server) {
  const { context, page, record } = await openRecordedPage(browser, { clock: { time: new Date('2026-03-10T09:00:00') } });
  await seedStorage(page, server.url, { vortak7_tasks: JSON.stringify([task]), vortak7_columns: JSON.stringify(['qa', 'later']) });
  await page.goto(server.url + '/');
  await until(() => page.evaluate(() => document.getElementById('boot') !== null), { what: 'the boot screen' });
  await page.clock.fastForward(7000);
  await until(() => page.evaluate(() => document.getElementById('boot') === null && !!document.getElementById('view-matrix')), {
    what: 'the matrix',
  });
  return { context, page, record };
}

const focusIn = (page, id) => page.evaluate((dialogId) => document.getElementById(dialogId)?.contains(document.activeElement) ?? false, id);
const stored = (page, key) => page.evaluate((k) => JSON.parse(localStorage.getItem(k) ?? 'null'), key);

describe('the dialog on top in a real browser', () => {
  let browser, server;
  browserForSuite((up) => ({ browser, server } = up));

  it('keeps N from opening the form under a dialog, and offers a column delete\'s undo inside the columns dialog', async () => {
    const { context, page, record } = await openApp(browser, server);
    try {
      for (const [opener, dialogId] of [
        ['Управление тегами', 'modal-tags'],
        ['Добавить колонку в Kanban', 'modal-columns'],
        ['Экспорт/Импорт данных', 'modal-export'],
      ]) {
        await page.click(`button[title="${opener}"]`);
        await until(() => page.locator(`#${dialogId}`).count(), { what: dialogId });
        await page.focus(`#${dialogId} .modal-close`);
        await page.keyboard.press('n');
        await page.keyboard.press('Shift+T');
        assert.equal(await page.locator('#modal-task').count(), 0, `no form under ${dialogId}`);
        assert.ok(await focusIn(page, dialogId), `the focus stays in ${dialogId}`);
        await page.click(`#${dialogId} .modal-close`);
        await until(async () => (await page.locator(`#${dialogId}`).count()) === 0, { what: `${dialogId} closed` });
      }
      // With no dialog open, N opens the form.
      await page.keyboard.press('n');
      await until(() => page.locator('#modal-task').count(), { what: 'the task form' });
      await page.keyboard.press('Escape');
      await until(async () => (await page.locator('#modal-task').count()) === 0, { what: 'the form closed' });

      page.on('dialog', (d) => d.accept());
      await page.click('button[title="Добавить колонку в Kanban"]');
      await page.click('#modal-columns [data-column="qa"] .name-chip-delete');
      await until(async () => JSON.stringify(await stored(page, 'vortak7_columns')) === '["later"]', { what: 'the column deleted' });
      const undo = page.locator('#modal-columns button', { hasText: '↶ ОТМЕНИТЬ' });
      await until(() => undo.count(), { what: 'the undo in the dialog' });
      assert.ok(await focusIn(page, 'modal-columns'), 'the focus stays in the dialog after the delete');
      // Nothing lies over it: the point at its middle is the button itself.
      const hit = await undo.evaluate((button) => {
        const r = button.getBoundingClientRect();
        return document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2) === button;
      });
      assert.ok(hit, 'the undo is on top where it is drawn');
      await undo.click();
      await until(async () => JSON.stringify(await stored(page, 'vortak7_columns')) === '["qa","later"]', { what: 'the column back in its place' });
      await until(async () => (await stored(page, 'vortak7_tasks'))[0].status === 'qa', { what: 'the task back in its column' });
      assert.equal(await undo.count(), 0);

      assert.deepEqual(record.pageErrors, []);
    } finally {
      await context.close();
    }
  });
});
