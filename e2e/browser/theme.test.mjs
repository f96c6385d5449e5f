// Theme tokens as the engine computes them, and the theme switch across a reload.
import { describe, before, after, it } from 'node:test';
import assert from 'node:assert/strict';
import {
  launchChromium, serveDocument, openRecordedPage, seedStorage, until, computedOf,
} from './harness.mjs';

const dark = {
  '--bg': '#0a0e1a', '--card': '#121826', '--card2': '#1a2238', '--border': '#2a3555',
  '--cyan': '#00f2fa', '--orange': '#ff5101', '--khaki': '#e0e0d0', '--glow': '0 0 20px #00f2fa4d',
};
const light = {
  '--bg': '#f0f2f5', '--card': '#fff', '--card2': '#f8f9fc', '--border': '#d0d5e0',
  // The nearest shades of the specified #008b9e and #e64a00 that reach 4.5:1 as text.
  '--cyan': '#007585', '--orange': '#bb3c00', '--khaki': '#1a1a1a', '--glow': '0 0 20px #008b9e33',
};

// data-theme on <html> (null: no attribute) → the token set in force.
const attributeCases = [
  { attr: null, tokens: dark },
  { attr: 'dark', tokens: dark },
  { attr: 'light', tokens: light },
  { attr: 'Light', tokens: dark },
  { attr: 'sepia', tokens: dark },
];

// A colour token is read through `color`, the shadow token through `box-shadow`,
// so both sides of each comparison are in the engine's computed form.
const propertyFor = (token) => (token === '--glow' ? 'box-shadow' : 'color');

async function tokensInForce(page, attr) {
  return page.evaluate(([attrValue, tokens]) => {
    const root = document.documentElement;
    if (attrValue === null) root.removeAttribute('data-theme');
    else root.setAttribute('data-theme', attrValue);
    const out = {};
    for (const token of tokens) {
      const probe = document.createElement('div');
      const prop = token === '--glow' ? 'box-shadow' : 'color';
      probe.style.setProperty(prop, `var(${token})`);
      document.body.appendChild(probe);
      out[token] = getComputedStyle(probe).getPropertyValue(prop);
      probe.remove();
    }
    const body = getComputedStyle(document.body);
    out.bodyBackground = body.backgroundColor;
    out.bodyText = body.color;
    return out;
  }, [attr, Object.keys(dark)]);
}

async function expectedComputed(page, tokens) {
  const out = {};
  for (const [token, value] of Object.entries(tokens)) out[token] = await computedOf(page, propertyFor(token), value);
  out.bodyBackground = await computedOf(page, 'background-color', tokens['--bg']);
  out.bodyText = await computedOf(page, 'color', tokens['--khaki']);
  return out;
}

describe('theme tokens', () => {
  let browser, server, page;

  before(async () => {
    server = await serveDocument();
    browser = await launchChromium();
    ({ page } = await openRecordedPage(browser));
    await page.goto(server.url + '/');
    await until(() => page.evaluate(() => document.documentElement.getAttribute('data-theme') === 'dark'), {
      what: 'data-theme "dark" after the first render',
    });
  });

  after(async () => {
    await browser?.close();
    await server?.close();
  });

  for (const { attr, tokens } of attributeCases) {
    it(`data-theme ${attr === null ? 'absent' : JSON.stringify(attr)} gives the ${tokens === light ? 'light' : 'dark'} tokens`, async () => {
      const actual = await tokensInForce(page, attr);
      assert.deepEqual(actual, await expectedComputed(page, tokens));
    });
  }
});

// Waits (generously, for a busy machine) for read() to give want (effects run after the commit), then
// compares, so a mismatch fails with a readable diff.
async function eventuallyEqual(read, want, message) {
  await until(async () => JSON.stringify(await read()) === JSON.stringify(want), { timeout: 20_000 }).catch(() => {});
  assert.deepEqual(await read(), want, message);
}

describe('theme switch', () => {
  let browser, server, page, context;

  const themeButton = (title) => page.locator(`header .btn-help[title="${title}"]`);

  async function startAndPassBoot() {
    await until(() => page.evaluate(() => document.getElementById('boot') !== null), { what: 'the boot screen' });
    await page.clock.fastForward(7000);
    await until(() => page.evaluate(() => document.getElementById('boot') === null), { what: 'the boot screen to leave' });
  }

  async function themeState() {
    return page.evaluate(() => ({
      stored: localStorage.getItem('vortak7_theme'),
      attribute: document.documentElement.getAttribute('data-theme'),
      background: getComputedStyle(document.body).backgroundColor,
    }));
  }

  before(async () => {
    server = await serveDocument();
    browser = await launchChromium();
    ({ page, context } = await openRecordedPage(browser, { clock: { time: new Date('2026-03-10T09:00:00') } }));
    // No task is due, so nothing opens over the header once the boot screen goes.
    await seedStorage(page, server.url, { vortak7_tasks: '[]' });
    await page.goto(server.url + '/');
    await startAndPassBoot();
  });

  after(async () => {
    await context?.close();
    await browser?.close();
    await server?.close();
  });

  const switches = [
    { from: 'dark', click: 'Светлая тема', to: 'light', after: 'Тёмная тема', background: '#f0f2f5' },
    { from: 'light', click: 'Тёмная тема', to: 'dark', after: 'Светлая тема', background: '#0a0e1a' },
  ];

  for (const s of switches) {
    it(`switches from ${s.from} to ${s.to} and keeps it after a reload`, async () => {
      assert.equal((await themeState()).attribute, s.from);
      await themeButton(s.click).click();
      const background = await computedOf(page, 'background-color', s.background);
      const want = { stored: s.to, attribute: s.to, background };
      await eventuallyEqual(themeState, want, 'after the click');

      await page.reload();
      await until(() => page.evaluate(() => document.querySelector('header') !== null), { what: 'the header' });
      await eventuallyEqual(themeState, want, 'after the reload');
      assert.equal(await themeButton(s.after).count(), 1, `the theme button reads "${s.after}"`);
      await startAndPassBoot();
    });
  }
});
