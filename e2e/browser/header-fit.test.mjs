// The header as the program shows it (a window object, so the three window
// buttons are drawn): at the program's default window width every label is
// shown whole; at its minimum width the labels may give way, but the window
// controls stay inside the window and nothing in the header overlaps.
import { describe, before, after, it } from 'node:test';
import assert from 'node:assert/strict';
import { launchChromium, serveDocument, openRecordedPage, until } from './harness.mjs';

const widths = [
  { width: 1920, labelsWhole: true },
  { width: 1600, labelsWhole: true },
  { width: 1200, labelsWhole: false },
];

async function measureHeader(page) {
  return page.evaluate(async () => {
    await document.fonts.ready;
    const box = (el) => {
      const r = el.getBoundingClientRect();
      return { left: r.left, right: r.right, top: r.top, bottom: r.bottom };
    };
    const label = (el) => ({ text: el.textContent.trim(), cut: el.scrollWidth > el.clientWidth });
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

  before(async () => {
    server = await serveDocument();
    browser = await launchChromium();
  });

  after(async () => {
    await browser?.close();
    await server?.close();
  });

  for (const c of widths) {
    it(`at ${c.width} px`, async () => {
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
        await page.goto(server.url + '/');
        await until(() => page.evaluate(() => document.getElementById('boot') !== null), { what: 'the boot screen' });
        await page.clock.fastForward(7000);
        await until(() => page.evaluate(() => document.getElementById('boot') === null && !!document.getElementById('view-matrix')), {
          what: 'the matrix after the boot screen',
        });
        const m = await measureHeader(page);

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
      } finally {
        await context.close();
      }
    });
  }
});
