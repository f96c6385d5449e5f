// The header as the program shows it (a window object, so the three window
// buttons are drawn), in both themes: from 1280 px up every label is shown
// whole; at the minimum width of 1200 px the add buttons keep their words and
// a tab label that gives way keeps its text as a tooltip. The window controls
// always stay inside the window and nothing in the header overlaps.
// With SCREENSHOT_DIR set, each case leaves a picture of the header there.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { browserForSuite, openRecordedPage, until } from './harness.mjs';

const widths = [
  { width: 1920, labelsWhole: true },
  { width: 1600, labelsWhole: true },
  { width: 1440, labelsWhole: true },
  { width: 1366, labelsWhole: true },
  { width: 1280, labelsWhole: true },
  { width: 1200, labelsWhole: false },
];
const cases = ['dark', 'light'].flatMap((theme) => widths.map((w) => ({ ...w, theme })));

async function measureHeader(page) {
  return page.evaluate(async () => {
    await document.fonts.ready;
    const box = (el) => {
      const r = el.getBoundingClientRect();
      return { left: r.left, right: r.right, top: r.top, bottom: r.bottom };
    };
    const label = (el) => ({
      text: el.textContent.trim(),
      cut: el.scrollWidth > el.clientWidth,
      tooltip: el.closest('button')?.getAttribute('title') ?? null,
    });
    return {
      viewportWidth: document.documentElement.clientWidth,
      tabLabels: [...document.querySelectorAll('.nav-tab .tab-text')].map(label),
      addButtons: [...document.querySelectorAll('.btn-add')].map(label),
      windowButtons: [...document.querySelectorAll('.window-controls .btn-window')].map(box),
      tabs: box(document.querySelector('.nav-tabs')),
      logo: box(document.querySelector('.logo-wrap')),
      rightItems: [...document.querySelectorAll('.header-right > *')].map(box),
    };
  });
}

describe('header fit in the program window', () => {
  let browser, server;
  browserForSuite((up) => ({ browser, server } = up));

  for (const c of cases) {
    it(`at ${c.width} px, ${c.theme} theme`, async () => {
      const { context, page } = await openRecordedPage(browser, {
        viewport: { width: c.width, height: 900 },
        clock: { time: new Date('2026-03-10T09:00:00') },
      });
      try {
        await context.addInitScript(() => {
          const done = async () => {};
          const appWindow = { minimize: done, toggleMaximize: done, close: done, startDragging: done };
          window.__NATIVE__ = { window: { getCurrentWindow: () => appWindow } };
        });
        await context.addInitScript((theme) => localStorage.setItem('vortak7_theme', theme), c.theme);
        await page.goto(server.url + '/');
        await until(() => page.evaluate(() => document.getElementById('boot') !== null), { what: 'the boot screen' });
        await page.clock.fastForward(7000);
        await until(() => page.evaluate(() => document.getElementById('boot') === null && !!document.getElementById('view-matrix')), {
          what: 'the matrix after the boot screen',
        });
        const m = await measureHeader(page);
        assert.equal(await page.evaluate(() => document.documentElement.dataset.theme), c.theme);
        if (process.env.SCREENSHOT_DIR) {
          await page.locator('header').screenshot({ path: `${process.env.SCREENSHOT_DIR}/header-${c.width}-${c.theme}.png` });
        }

        assert.equal(m.windowButtons.length, 3, 'the three window buttons are drawn');
        for (const b of m.windowButtons) {
          assert.ok(b.left >= 0 && b.right <= m.viewportWidth, `window button ${JSON.stringify(b)} inside 0..${m.viewportWidth}`);
        }
        assert.ok(m.tabs.left >= m.logo.right, 'the tabs start after the logo');
        assert.ok(m.rightItems.length > 0 && m.rightItems[0].left >= m.tabs.right, 'the right block starts after the tabs');
        for (let i = 1; i < m.rightItems.length; i++) {
          assert.ok(m.rightItems[i].left >= m.rightItems[i - 1].right, `right block item ${i} follows item ${i - 1}`);
        }

        assert.deepEqual(m.tabLabels.map((l) => l.text), ['МАТРИЦА', 'КАНБАН', 'КАЛЕНДАРЬ', 'ПЛАНЕР', 'ЧАТ', 'НАСТРОЙКИ']);
        assert.deepEqual(m.addButtons.map((l) => l.text), ['+ НОВАЯ ЗАДАЧА', '+ КОЛОНКИ']);
        if (c.labelsWhole) {
          assert.deepEqual([...m.tabLabels, ...m.addButtons].filter((l) => l.cut).map((l) => l.text), [], 'labels cut short');
        }
        assert.deepEqual(m.addButtons.filter((l) => l.cut).map((l) => l.text), [], 'the add buttons keep their words whole');
        for (const l of [...m.tabLabels, ...m.addButtons].filter((x) => x.cut)) {
          assert.equal(l.tooltip, l.text, `the cut label "${l.text}" keeps its text as a tooltip`);
        }
      } finally {
        await context.close();
      }
    });
  }
});
