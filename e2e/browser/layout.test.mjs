// The matrix and header at the window widths where the layout changes.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { browserForSuite, openRecordedPage, until } from './harness.mjs';

// Window width → expected arrangement. 900 and 600 are inclusive limits. Above
// 900 px the labels are displayed, though a header short of room may narrow
// them; how far is the header's own choice and not checked here.
const widths = [
  { width: 1600, matrixColumns: 2, tabLabels: true, headerWraps: false },
  { width: 1200, matrixColumns: 2, tabLabels: true, headerWraps: false },
  { width: 901, matrixColumns: 2, tabLabels: true, headerWraps: false },
  { width: 900, matrixColumns: 1, tabLabels: false, headerWraps: false },
  { width: 601, matrixColumns: 1, tabLabels: false, headerWraps: false },
  { width: 600, matrixColumns: 1, tabLabels: false, headerWraps: true },
];

const near = (a, b) => Math.abs(a - b) < 1.5;

async function measure(page) {
  return page.evaluate(() => {
    const box = (el) => {
      if (!el) return null;
      const r = el.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
    };
    const shown = (el) => !!el && getComputedStyle(el).display !== 'none';
    return {
      quadrants: ['q1', 'q2', 'q3', 'q4'].map((q) => box(document.querySelector(`.quadrant.${q}`))),
      grid: box(document.querySelector('.matrix-grid')),
      labels: [...document.querySelectorAll('.matrix-labels-top .matrix-label-col')].map(box),
      tabTextsShown: [...document.querySelectorAll('.nav-tab .tab-text')].map(shown),
      statBoxesShown: [...document.querySelectorAll('.stat-box')].map(shown),
      logo: box(document.querySelector('.logo-wrap')),
      tabs: box(document.querySelector('.nav-tabs')),
      right: box(document.querySelector('.header-right')),
      header: box(document.querySelector('header')),
      logoTitleSize: (() => {
        const t = document.querySelector('.logo-title');
        return t ? getComputedStyle(t).fontSize : null;
      })(),
    };
  });
}

describe('layout by window width', () => {
  let browser, server;
  browserForSuite((up) => ({ browser, server } = up));

  for (const c of widths) {
    it(`at ${c.width} px`, async () => {
      const { context, page } = await openRecordedPage(browser, {
        viewport: { width: c.width, height: 900 },
        clock: { time: new Date('2026-03-10T09:00:00') },
      });
      try {
        await page.goto(server.url + '/');
        await until(() => page.evaluate(() => document.getElementById('boot') !== null), { what: 'the boot screen' });
        await page.clock.fastForward(7000);
        await until(() => page.evaluate(() => document.getElementById('boot') === null && !!document.querySelector('.quadrant.q4')), {
          what: 'the matrix after the boot screen',
        });
        const m = await measure(page);
        const [q1, q2, q3, q4] = m.quadrants;
        assert.ok(q1 && q2 && q3 && q4, 'all four quadrants are drawn');

        if (c.matrixColumns === 2) {
          assert.ok(near(q1.top, q2.top) && q1.right <= q2.left, 'q1 left of q2 in the top row');
          assert.ok(near(q3.top, q4.top) && q3.right <= q4.left, 'q3 left of q4 in the bottom row');
          assert.ok(q3.top >= q1.bottom && near(q3.left, q1.left) && near(q4.left, q2.left), 'urgent left, not urgent right');
        } else {
          for (const q of m.quadrants) {
            assert.ok(near(q.left, m.grid.left) && near(q.width, m.grid.width), 'each quadrant takes the full grid width');
          }
          for (let i = 1; i < 4; i++) {
            assert.ok(m.quadrants[i].top >= m.quadrants[i - 1].bottom, `q${i + 1} stands below q${i}`);
          }
        }

        assert.equal(m.labels.length, 2, 'two column labels');
        assert.ok(near(m.labels[0].top, m.labels[1].top) && m.labels[0].right <= m.labels[1].left,
          'the column labels keep two columns');

        assert.equal(m.tabTextsShown.length, 6, 'six tabs with labels');
        assert.deepEqual(m.tabTextsShown, Array(6).fill(c.tabLabels), 'tab labels shown');
        assert.equal(m.statBoxesShown.length, 2, 'two counter boxes');
        assert.deepEqual(m.statBoxesShown, Array(2).fill(c.tabLabels), 'counter boxes shown');

        if (c.headerWraps) {
          assert.ok(m.tabs.top >= m.right.bottom - 1 && m.tabs.top >= m.logo.bottom - 1,
            'the tabs take a row of their own below the logo and the right block');
          assert.ok(m.right.top >= m.logo.top - 1, 'the right block follows the logo');
          assert.equal(m.logoTitleSize, '11px');
        } else {
          assert.ok(near(m.tabs.top + m.tabs.height / 2, m.logo.top + m.logo.height / 2) || m.tabs.top < m.logo.bottom,
            'the tabs share the logo row');
          assert.ok(m.tabs.left >= m.logo.right, 'the tabs follow the logo');
          assert.equal(m.logoTitleSize, '14px');
        }
      } finally {
        await context.close();
      }
    });
  }
});
