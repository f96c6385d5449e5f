// Global rules of the stylesheet as the engine applies them: view switching,
// the corner brackets, the boot screen's cover, fonts and completed cards.
import { describe, before, after, it } from 'node:test';
import assert from 'node:assert/strict';
import { launchChromium, serveDocument, openRecordedPage, until, computedOf } from './harness.mjs';

// Reads computed properties of an element (or its pseudo-element) by selector.
async function styleOf(page, selector, props, pseudo = null) {
  return page.evaluate(([sel, list, ps]) => {
    const el = document.querySelector(sel);
    if (!el) return null;
    const cs = getComputedStyle(el, ps);
    return Object.fromEntries(list.map((p) => [p, cs.getPropertyValue(p)]));
  }, [selector, props, pseudo]);
}

describe('stylesheet rules', () => {
  let browser, server, page;
  let cyan, bg;

  before(async () => {
    server = await serveDocument();
    browser = await launchChromium();
    ({ page } = await openRecordedPage(browser, { clock: { time: new Date('2026-03-10T09:00:00') } }));
    await page.goto(server.url + '/');
    await until(() => page.evaluate(() => document.getElementById('boot') !== null), { what: 'the boot screen' });
    cyan = await computedOf(page, 'border-top-color', '#00f2fa');
    bg = await computedOf(page, 'background-color', '#0a0e1a');
  });

  after(async () => {
    await browser?.close();
    await server?.close();
  });

  it('covers the whole window with the boot screen in the page background', async () => {
    const boot = await page.evaluate(() => {
      const el = document.getElementById('boot');
      const r = el.getBoundingClientRect();
      const cs = getComputedStyle(el);
      return { position: cs.position, zIndex: cs.zIndex, background: cs.backgroundColor,
        covers: r.left <= 0 && r.top <= 0 && r.right >= innerWidth && r.bottom >= innerHeight };
    });
    assert.deepEqual(boot, { position: 'fixed', zIndex: '9999', background: bg, covers: true });
  });

  it('shows a view only while it is active', async () => {
    const display = await page.evaluate(() => {
      const probe = (classes) => {
        const el = document.createElement('div');
        el.className = classes;
        document.body.appendChild(el);
        const d = getComputedStyle(el).display;
        el.remove();
        return d;
      };
      return { view: probe('view'), active: probe('view active') };
    });
    assert.deepEqual(display, { view: 'none', active: 'block' });
  });

  it('draws the corner brackets 1 px outside the top-left and bottom-right corners', async () => {
    await page.clock.fastForward(7000);
    await until(() => page.evaluate(() => document.getElementById('boot') === null && !!document.querySelector('.quadrant.q1')), {
      what: 'the matrix',
    });
    const props = ['position', 'top', 'left', 'bottom', 'right', 'width', 'height', 'opacity',
      'border-top-width', 'border-left-width', 'border-bottom-width', 'border-right-width',
      'border-top-color', 'border-left-color', 'border-bottom-color', 'border-right-color'];
    const before = await styleOf(page, '.quadrant.q1', props, '::before');
    const after = await styleOf(page, '.quadrant.q1', props, '::after');
    const quadrant = await styleOf(page, '.quadrant.q1', ['position']);
    assert.equal(quadrant.position, 'relative');
    const common = { position: 'absolute', width: '12px', height: '12px', opacity: '0.3' };
    assert.deepEqual(
      { position: before.position, top: before.top, left: before.left, width: before.width, height: before.height, opacity: before.opacity,
        lines: [before['border-top-width'], before['border-left-width'], before['border-bottom-width'], before['border-right-width']],
        colours: [before['border-top-color'], before['border-left-color']] },
      { ...common, top: '-1px', left: '-1px', lines: ['1px', '1px', '0px', '0px'], colours: [cyan, cyan] },
    );
    assert.deepEqual(
      { position: after.position, bottom: after.bottom, right: after.right, width: after.width, height: after.height, opacity: after.opacity,
        lines: [after['border-top-width'], after['border-left-width'], after['border-bottom-width'], after['border-right-width']],
        colours: [after['border-bottom-color'], after['border-right-color']] },
      { ...common, bottom: '-1px', right: '-1px', lines: ['0px', '0px', '1px', '1px'], colours: [cyan, cyan] },
    );
  });

  it('writes text in the monospaced font and labels in the display font', async () => {
    const families = await page.evaluate(() => ({
      body: getComputedStyle(document.body).fontFamily,
      quadrantTitle: getComputedStyle(document.querySelector('.q-title')).fontFamily,
      filter: getComputedStyle(document.querySelector('.filter-btn')).fontFamily,
      search: getComputedStyle(document.getElementById('search-input')).fontFamily,
    }));
    const first = (f) => f.split(',')[0].trim().replace(/["']/g, '');
    assert.deepEqual(
      Object.fromEntries(Object.entries(families).map(([k, v]) => [k, first(v)])),
      { body: 'Share Tech Mono', quadrantTitle: 'Orbitron', filter: 'Orbitron', search: 'Share Tech Mono' },
    );
    assert.match(families.body, /monospace$/);
    assert.match(families.quadrantTitle, /sans-serif$/);
  });

  it('dims a completed card and strikes its title through', async () => {
    const grey = await computedOf(page, 'color', '#666');
    const done = await styleOf(page, '.task-card.completed', ['opacity']);
    const title = await styleOf(page, '.task-card.completed .tc-title', ['text-decoration-line', 'color']);
    const open = await styleOf(page, '.task-card:not(.completed)', ['opacity']);
    assert.deepEqual({ done, title, open }, {
      done: { opacity: '0.5' },
      title: { 'text-decoration-line': 'line-through', color: grey },
      open: { opacity: '1' },
    });
  });
});
