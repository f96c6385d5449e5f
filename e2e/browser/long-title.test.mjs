// A long title never widens a view: it ends in an ellipsis inside its card
// (matrix, kanban, calendar entry, planner mini card) at every window width,
// the matrix columns stay equal, and the card's buttons stay in the window.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { browserForSuite, openRecordedPage, seedStorage, until } from './harness.mjs';

const long = 'Очень длинное название задачи, которое никак не помещается в одну строку карточки '.repeat(4).trim();
const base = { priority: 'high', completed: false, createdAt: '2026-03-01T10:00:00.000Z', tags: ['dev'], dueDate: '2026-03-10', dueTime: '10:00' };
const tasks = [
  { ...base, id: 'long', title: long, quadrant: 'q2', status: 'inprogress' },
  { ...base, id: 'ninety', title: long.slice(0, 90), quadrant: 'q1', status: 'backlog' },
];

const titleOf = {
  matrix: '#view-matrix [data-id="long"] .tc-title',
  kanban: '#view-kanban [data-id="long"] .tc-title',
  calendar: '#view-calendar .cal-task-dot[title^="Очень"]',
  planner: '#view-planner [data-id="long"] .tc-title',
};

describe('long titles', () => {
  let browser, server;
  browserForSuite((up) => ({ browser, server } = up));

  for (const width of [1200, 1440, 1920]) {
    it(`end in an ellipsis inside their card on every view at ${width} px`, async () => {
      const { context, page } = await openRecordedPage(browser, {
        viewport: { width, height: 900 },
        clock: { time: new Date('2026-03-10T09:00:00') },
      });
      try {
        await seedStorage(page, server.url, { vortak7_tasks: JSON.stringify(tasks) });
        await page.goto(server.url + '/');
        await until(() => page.evaluate(() => document.getElementById('boot') !== null), { what: 'the boot screen' });
        await page.clock.fastForward(7000);
        await until(() => page.locator('#modal-reminder').count(), { what: 'the reminders' });
        await page.locator('#modal-reminder button', { hasText: 'ЗАКРЫТЬ' }).first().click();

        for (const view of Object.keys(titleOf)) {
          await page.click(`.nav-tab[data-view="${view}"]`);
          await until(() => page.locator(titleOf[view]).count(), { what: `the long title on ${view}` });
          const m = await page.evaluate((sel) => {
            const title = document.querySelector(sel);
            const card = title.closest('.task-card, .cal-task-dot');
            const r = (el) => el.getBoundingClientRect();
            const style = getComputedStyle(title);
            return {
              pageWidth: document.documentElement.scrollWidth,
              viewport: document.documentElement.clientWidth,
              cut: title.scrollWidth > title.clientWidth,
              ellipsis: style.textOverflow,
              titleRight: r(title).right,
              cardRight: r(card).right,
              buttons: [...card.querySelectorAll('.tc-btn')].map((b) => r(b).right),
            };
          }, titleOf[view]);
          assert.ok(m.pageWidth <= m.viewport, `${view}: page ${m.pageWidth} px wide in a ${m.viewport} px window`);
          assert.ok(m.cut, `${view}: the title is cut`);
          assert.equal(m.ellipsis, 'ellipsis', `${view}: the cut shows an ellipsis`);
          assert.ok(m.titleRight <= m.cardRight + 0.5, `${view}: the title ends inside its card`);
          for (const right of m.buttons) assert.ok(right <= m.viewport, `${view}: a card button at ${right} px is outside the window`);
          if (view === 'matrix') {
            const [q1, q2] = await page.evaluate(() => ['q1', 'q2'].map((q) => document.querySelector(`.quadrant.${q}`).getBoundingClientRect().width));
            assert.ok(Math.abs(q1 - q2) < 1, `matrix columns ${q1} and ${q2} px are equal`);
          }
        }
      } finally {
        await context.close();
      }
    });
  }
});
