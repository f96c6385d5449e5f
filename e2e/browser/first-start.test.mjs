// First start with empty storage, in real time: boot screen, then the matrix
// with the demonstration tasks; meanwhile nothing errs and nothing leaves the
// page's own origin.
import { describe, before, after, it } from 'node:test';
import assert from 'node:assert/strict';
import { launchChromium, serveDocument, openRecordedPage, until, bootLines } from './harness.mjs';

const demoTasks = [
  { id: 'demo_1', quadrant: 'q1', completed: false, title: 'Разработать дизайн главной страницы' },
  { id: 'demo_2', quadrant: 'q2', completed: false, title: 'Настроить CI/CD пайплайн' },
  { id: 'demo_3', quadrant: 'q3', completed: false, title: 'Подготовить презентацию для клиента' },
  { id: 'demo_4', quadrant: 'q4', completed: false, title: 'Прочитать документацию по Tailwind v4' },
  { id: 'demo_5', quadrant: 'q1', completed: true, title: 'Исправить баг с модальными окнами' },
  { id: 'demo_6', quadrant: 'q2', completed: false, title: 'Запланировать встречу команды' },
];

describe('first start with empty storage', () => {
  let browser, server, page, record;
  // What was seen while the boot screen was up.
  const seen = { snapshots: [], storedAtFirstSight: null, barRatios: [] };

  before(async () => {
    server = await serveDocument();
    browser = await launchChromium();
    ({ page, record } = await openRecordedPage(browser));
    await page.goto(server.url + '/');

    await until(() => page.evaluate(() => document.getElementById('boot') !== null), {
      what: 'the boot screen',
    });
    seen.storedAtFirstSight = await page.evaluate(() => localStorage.getItem('vortak7_tasks'));

    // Watch the boot screen until it leaves, keeping every distinct set of lines.
    await until(
      async () => {
        const state = await page.evaluate(() => {
          const boot = document.getElementById('boot');
          if (!boot) return null;
          const text = document.getElementById('boot-text');
          const bar = document.getElementById('boot-bar');
          const inner = document.getElementById('boot-bar-inner');
          return {
            lines: text ? [...text.children].map((el) => el.textContent) : [],
            ratio: bar && inner ? inner.getBoundingClientRect().width / bar.getBoundingClientRect().width : null,
          };
        });
        if (state === null) return true;
        const lastLines = seen.snapshots.at(-1);
        if (!lastLines || lastLines.join('\n') !== state.lines.join('\n')) seen.snapshots.push(state.lines);
        seen.barRatios.push(state.ratio);
        return false;
      },
      { timeout: 60_000, interval: 20, what: 'the boot screen to leave' },
    );
    await page.locator('#view-matrix').waitFor({ timeout: 30_000 });
  });

  after(async () => {
    await browser?.close();
    await server?.close();
  });

  it('shows the boot lines one by one, in order and word for word, with the bar filling up', () => {
    assert.ok(seen.snapshots.length >= 2, `expected the lines to appear one by one: ${JSON.stringify(seen.snapshots)}`);
    for (const lines of seen.snapshots) {
      assert.deepEqual(lines, bootLines.slice(0, lines.length), 'each state must be a prefix of the boot lines');
    }
    assert.deepEqual(seen.snapshots.at(-1), bootLines);
    const ratios = seen.barRatios.filter((r) => r !== null);
    assert.ok(ratios.length > 0, 'the boot screen must have #boot-bar and #boot-bar-inner');
    assert.ok(Math.max(...ratios) > 0.99, `the bar must be full at the end, widest seen ${Math.max(...ratios)}`);
  });

  it('stores the demonstration set while the boot screen is still up', () => {
    assert.ok(seen.storedAtFirstSight, 'vortak7_tasks must be written on the first render');
    const stored = JSON.parse(seen.storedAtFirstSight);
    assert.deepEqual(stored.map((t) => t.id), demoTasks.map((t) => t.id));
  });

  it('shows the matrix with each demonstration task in its quadrant', async () => {
    const matrix = await page.evaluate(() => {
      const root = document.getElementById('view-matrix');
      return {
        classes: [...root.classList].sort(),
        quadrants: ['q1', 'q2', 'q3', 'q4'].map((q) => {
          const el = document.querySelector(`.quadrant.${q}`);
          return {
            q,
            dataQuadrant: el?.getAttribute('data-quadrant'),
            cornerDeco: el?.classList.contains('corner-deco'),
            count: document.getElementById(`${q}-count`)?.textContent.trim(),
            cards: [...(document.getElementById(`${q}-tasks`)?.querySelectorAll('.task-card') ?? [])].map((c) => ({
              id: c.getAttribute('data-id'),
              completed: c.classList.contains('completed'),
              title: c.querySelector('.tc-title')?.textContent,
            })),
          };
        }),
      };
    });
    assert.deepEqual(matrix.classes, ['active', 'view']);
    for (const { q, dataQuadrant, cornerDeco, count, cards } of matrix.quadrants) {
      const expected = demoTasks.filter((t) => t.quadrant === q).map(({ id, completed, title }) => ({ id, completed, title }));
      assert.equal(dataQuadrant, q, `${q} carries data-quadrant`);
      assert.equal(cornerDeco, true, `${q} carries corner-deco`);
      assert.deepEqual(cards, expected, `cards of ${q}`);
      assert.equal(count, String(expected.length), `${q}-count`);
    }
  });

  it('starts with the filter ВСЕ selected, an empty search and the counters over all tasks', async () => {
    const frame = await page.evaluate(() => ({
      activeFilters: [...document.querySelectorAll('#filter-bar .filter-btn.active')].map((b) => b.getAttribute('data-filter')),
      search: document.getElementById('search-input')?.value,
      total: document.getElementById('stat-total')?.textContent.trim(),
      active: document.getElementById('stat-active')?.textContent.trim(),
      sbTotal: document.querySelector('.sb-total, #sb-total')?.textContent.trim(),
      sbDone: document.querySelector('.sb-done, #sb-done')?.textContent.trim(),
      sbOverdue: document.querySelector('.sb-overdue, #sb-overdue')?.textContent.trim(),
      webMode: document.querySelector('header')?.textContent.includes('WEB MODE'),
    }));
    assert.deepEqual(frame, {
      activeFilters: ['all'],
      search: '',
      total: '6',
      active: '5',
      sbTotal: '6',
      sbDone: '1',
      sbOverdue: '0',
      webMode: true,
    });
  });

  it('keeps the status bar clock running every second', async () => {
    const read = () => page.evaluate(() => document.getElementById('sb-time')?.textContent);
    const first = await read();
    assert.match(first ?? '', /^\d\d:\d\d:\d\d$/);
    const next = await until(async () => {
      const t = await read();
      return t !== first && t;
    }, { timeout: 20_000, what: 'the clock to tick' });
    assert.match(next, /^\d\d:\d\d:\d\d$/);
  });

  it('has the page head as built: language, title and an SVG icon', async () => {
    const head = await page.evaluate(async () => {
      const icon = document.querySelector('link[rel="icon"]');
      const res = icon ? await fetch(icon.href) : null;
      return {
        lang: document.documentElement.lang,
        title: document.title,
        iconType: icon?.getAttribute('type'),
        iconContentType: res?.headers.get('content-type'),
        iconBody: res ? (await res.text()).trimStart().slice(0, 4) : null,
      };
    });
    assert.deepEqual(head, {
      lang: 'ru',
      title: 'VORTAK-7 // Тактический Трекер Задач',
      iconType: 'image/svg+xml',
      iconContentType: 'image/svg+xml',
      iconBody: '<svg',
    });
  });

  it('logs no error, throws nothing and breaks no content policy', async () => {
    const violations = await page.evaluate(() => window.__policyViolations);
    assert.deepEqual(record.pageErrors, []);
    assert.deepEqual(record.console.filter((m) => m.type === 'error'), []);
    assert.deepEqual(violations, []);
  });

  it('loads its fonts from its own origin and requests nothing elsewhere', async () => {
    const origin = new URL(server.url).origin;
    const foreign = record.requests.filter((u) => !u.startsWith('data:') && !u.startsWith('blob:') && new URL(u).origin !== origin);
    assert.deepEqual(foreign, []);
    const fontFiles = record.requests.filter((u) => /\.(woff2?|ttf)(\?|$)/.test(u));
    assert.ok(fontFiles.length > 0, 'the page must load its bundled web fonts');
    const loaded = await page.evaluate(async () => {
      await document.fonts.ready;
      return [...document.fonts].filter((f) => f.status === 'loaded').map((f) => f.family.replace(/["']/g, ''));
    });
    for (const family of ['Orbitron', 'Share Tech Mono']) {
      assert.ok(loaded.includes(family), `${family} must be loaded, loaded: ${JSON.stringify(loaded)}`);
    }
  });
});
