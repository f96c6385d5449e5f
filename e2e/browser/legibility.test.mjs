// Text on the task views meets WCAG 2.1 AA contrast in both themes (4.5:1,
// 3:1 for large text) against the background it is drawn on, and an overdue
// due date is told apart from a normal one. Every element that holds text
// of its own is measured: its colour, the opacity of it and its ancestors,
// and the first opaque background behind it (translucent ones blended in).
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { browserForSuite, openRecordedPage, seedStorage, until } from './harness.mjs';

const base = { status: 'backlog', completed: false, createdAt: '2026-03-01T10:00:00.000Z' };
const tasks = [
  { ...base, id: 'a', title: 'Критическая', description: 'Заметка к задаче', estimate: 2, priority: 'critical', quadrant: 'q1', tags: ['design', 'dev'], dueDate: '2026-03-10', dueTime: '10:00' },
  { ...base, id: 'b', title: 'Высокая', priority: 'high', quadrant: 'q2', status: 'inprogress', tags: ['urgent', 'personal'], dueDate: '2026-03-12' },
  { ...base, id: 'c', title: 'Средняя', priority: 'medium', quadrant: 'q3', status: 'review', tags: ['other', 'свой'], dueDate: '2026-03-02' },
  { ...base, id: 'd', title: 'Низкая', priority: 'low', quadrant: 'q4', status: 'qa', dueDate: '2026-03-10', dueTime: '15:30' },
];

const views = ['matrix', 'kanban', 'calendar', 'planner'];

// `scope`: measure the texts inside the first element it selects (a dialog);
// without it, the page's texts outside the dialogs.
function measureText(scope = null) {
  const parse = (c) => {
    const m = c.match(/rgba?\(([^)]+)\)/);
    if (!m) return null;
    const [r, g, b, a = 1] = m[1].split(/[ ,/]+/).filter(Boolean).map(Number);
    return { r, g, b, a };
  };
  const over = (top, bottom, alpha = top.a) => ({
    r: top.r * alpha + bottom.r * (1 - alpha),
    g: top.g * alpha + bottom.g * (1 - alpha),
    b: top.b * alpha + bottom.b * (1 - alpha),
    a: 1,
  });
  const lum = ({ r, g, b }) => {
    const ch = (v) => {
      v /= 255;
      return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
    };
    return 0.2126 * ch(r) + 0.7152 * ch(g) + 0.0722 * ch(b);
  };
  const contrast = (x, y) => {
    const [l1, l2] = [lum(x), lum(y)].sort((p, q) => q - p);
    return (l1 + 0.05) / (l2 + 0.05);
  };
  const backgroundOf = (el) => {
    const layers = [];
    for (let n = el; n; n = n.parentElement) {
      const c = parse(getComputedStyle(n).backgroundColor);
      if (c && c.a > 0) {
        layers.push(c);
        if (c.a >= 1) break;
      }
    }
    let bg = { r: 255, g: 255, b: 255, a: 1 };
    for (const layer of layers.reverse()) bg = layer.a >= 1 ? layer : over(layer, bg);
    return bg;
  };
  const out = [];
  const root = scope ? document.querySelector(scope) : document.body;
  if (!root) return [`${scope} is not on the page`];
  for (const el of root.querySelectorAll('*')) {
    if (el.closest(scope ? 'svg, script, style, option' : '.modal-overlay, #boot, svg, script, style, option')) continue;
    const own = [...el.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && n.textContent.trim() !== '');
    if (!own) continue;
    const rect = el.getBoundingClientRect();
    const style = getComputedStyle(el);
    if (rect.width === 0 || rect.height === 0 || style.visibility !== 'visible') continue;
    // Completed cards and the neighbouring months' days are dimmed on
    // purpose: they stand for what is no longer, or not now, in play.
    if (el.closest('.task-card.completed, .cal-day.other-month')) continue;
    let opacity = 1;
    for (let n = el; n; n = n.parentElement) opacity *= Number(getComputedStyle(n).opacity);
    const bg = backgroundOf(el);
    const fg = over(parse(style.color), bg, parse(style.color).a * opacity);
    const size = parseFloat(style.fontSize);
    const large = size >= 24 || (size >= 18.66 && Number(style.fontWeight) >= 700);
    const ratio = contrast(fg, bg);
    const needed = large ? 3 : 4.5;
    if (ratio < needed) {
      const label = el.id ? `#${el.id}` : `${el.tagName.toLowerCase()}.${[...el.classList].join('.')}`;
      out.push(`${label} "${el.textContent.trim().slice(0, 24)}" ${ratio.toFixed(2)} < ${needed} (${style.color} on rgb(${bg.r | 0}, ${bg.g | 0}, ${bg.b | 0}))`);
    }
  }
  return [...new Set(out)];
}

// The board in the given theme at 09:00 on 10 March, with the reminders the
// overdue task brings up still open.
async function openBoard(browser, server, theme) {
  const { context, page } = await openRecordedPage(browser, {
    viewport: { width: 1440, height: 900 },
    clock: { time: new Date('2026-03-10T09:00:00') },
  });
  await seedStorage(page, server.url, {
    vortak7_tasks: JSON.stringify(tasks),
    vortak7_theme: theme,
    vortak7_tags: JSON.stringify(['свой']),
    vortak7_columns: JSON.stringify(['qa']),
  });
  await page.goto(server.url + '/');
  await until(() => page.evaluate(() => document.getElementById('boot') !== null), { what: 'the boot screen' });
  await page.clock.fastForward(7000);
  await until(() => page.evaluate(() => !document.getElementById('boot') && !!document.querySelector('[data-id="a"]')), {
    what: 'the matrix',
  });
  await page.evaluate(() => document.fonts.ready);
  await until(() => page.locator('#modal-reminder').count(), { what: 'the reminders' });
  return { context, page };
}

// Each dialog with text of its own: how it is opened from the board, and
// the element that holds it.
const dialogs = [
  { name: 'reminders', box: '#modal-reminder', open: async () => {} },
  { name: 'task detail', box: '#modal-detail', open: (page) => page.click('[data-id="a"] .tc-title') },
  { name: 'guide', box: '#modal-guide', open: (page) => page.keyboard.press('?') },
  { name: 'tags', box: '#modal-tags', open: (page) => page.click('button[title="Управление тегами"]') },
  { name: 'columns', box: '#modal-columns', open: (page) => page.locator('button', { hasText: '+ КОЛОНКИ' }).click() },
  { name: 'export', box: '#modal-export', open: (page) => page.click('button[title="Экспорт/Импорт данных"]') },
];

describe('legibility of the task views', () => {
  let browser, server;
  browserForSuite((up) => ({ browser, server } = up));

  for (const theme of ['dark', 'light']) {
    it(`every text meets AA contrast and overdue dates stand out, ${theme} theme`, async () => {
      const { context, page } = await openBoard(browser, server, theme);
      try {
        // The reminders are measured with the other dialogs.
        await page.locator('#modal-reminder button', { hasText: 'ЗАКРЫТЬ' }).first().click();
        const failures = {};
        for (const view of views) {
          await page.click(`.nav-tab[data-view="${view}"]`);
          await until(() => page.evaluate((v) => !!document.getElementById(`view-${v}`), view), { what: view });
          const found = await page.evaluate(measureText);
          if (found.length) failures[view] = found;
        }
        assert.deepEqual(failures, {}, 'text below AA contrast');

        await page.click('.nav-tab[data-view="matrix"]');
        const due = await page.evaluate(() => {
          const look = (el) => {
            const s = getComputedStyle(el);
            return { color: s.color, weight: s.fontWeight };
          };
          return { late: look(document.querySelector('[data-id="c"] .tc-due')), normal: look(document.querySelector('[data-id="b"] .tc-due')) };
        });
        assert.notEqual(due.late.color, due.normal.color, `overdue and normal dates share a colour: ${JSON.stringify(due)}`);
        assert.notEqual(due.late.weight, due.normal.weight, `overdue dates also stand out by weight: ${JSON.stringify(due)}`);
      } finally {
        await context.close();
      }
    });
  }

  // Reminder chips, guide badges, detail labels and dialog notes were once
  // below AA in the light theme.
  it('every text in the dialogs meets AA contrast, light theme', async () => {
    const { context, page } = await openBoard(browser, server, 'light');
    try {
      const failures = {};
      for (const dialog of dialogs) {
        await dialog.open(page);
        await until(() => page.evaluate((box) => !!document.querySelector(box), dialog.box), { what: dialog.name });
        // Dialogs fade in; measure once the box is fully opaque.
        await until(
          () =>
            page.evaluate((box) => {
              for (let n = document.querySelector(box); n; n = n.parentElement) if (getComputedStyle(n).opacity !== '1') return false;
              return true;
            }, dialog.box),
          { what: `${dialog.name} shown whole` },
        );
        const found = await page.evaluate(measureText, dialog.box);
        if (found.length) failures[dialog.name] = found;
        await page.click(`${dialog.box} .modal-close`);
        await until(
          async () => {
            await page.clock.runFor(100);
            return page.evaluate((box) => !document.querySelector(box), dialog.box);
          },
          { what: `${dialog.name} closed` },
        );
      }
      assert.deepEqual(failures, {}, 'dialog text below AA contrast');
    } finally {
      await context.close();
    }
  });
});
