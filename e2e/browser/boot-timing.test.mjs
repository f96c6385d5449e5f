// The boot screen's timetable, on a paused fake clock: a line every 450 ms, the
// bar a tenth longer with each line, the screen gone at 6,000 ms.
import { describe, before, after, it } from 'node:test';
import assert from 'node:assert/strict';
import {
  launchChromium, serveDocument, openRecordedPage, until, settle, bootLines,
} from './harness.mjs';

// Elapsed fake time since the document mounted → what the boot screen shows.
const timetable = [
  { at: 0, lines: 1, booting: true },
  { at: 449, lines: 1, booting: true },
  { at: 450, lines: 2, booting: true },
  { at: 1799, lines: 4, booting: true },
  { at: 1800, lines: 5, booting: true },
  { at: 4049, lines: 9, booting: true },
  { at: 4050, lines: 10, booting: true },
  { at: 5999, lines: 10, booting: true },
  { at: 6000, lines: null, booting: false },
];

describe('boot screen timetable', () => {
  let browser, server, page;
  const start = new Date('2026-03-10T09:00:00');

  before(async () => {
    server = await serveDocument();
    browser = await launchChromium();
    // Pausing before the document exists makes its mount time the zero of the
    // timetable: no timer can fire until the test moves the clock.
    ({ page } = await openRecordedPage(browser, { clock: { time: start, paused: true } }));
    await page.goto(server.url + '/');
    await until(() => page.evaluate(() => document.getElementById('boot') !== null), { what: 'the boot screen' });
    await settle(page);
  });

  after(async () => {
    await browser?.close();
    await server?.close();
  });

  it('shows nothing but the boot screen before the first timer fires', async () => {
    const state = await page.evaluate(() => ({
      lines: document.getElementById('boot-text')?.children.length,
      header: document.querySelector('header') !== null,
    }));
    // The page under the boot screen is live from the first render.
    assert.deepEqual(state, { lines: 0, header: true });
  });

  it('follows the timetable', async () => {
    let elapsed = 0;
    for (const step of timetable) {
      await page.clock.runFor(step.at - elapsed);
      elapsed = step.at;
      // With the clock paused nothing further can fire: once the page has
      // drawn what the fired timers asked for, the state stays as it is. On a
      // busy machine that drawing may take a while, so wait for the expected
      // state with a generous deadline, then check what is there.
      await settle(page);
      const expected = step.booting ? bootLines.slice(0, step.lines) : null;
      const read = () => page.evaluate(() => {
        const boot = document.getElementById('boot');
        if (!boot) return { booting: false, lines: null };
        return {
          booting: true,
          lines: [...document.getElementById('boot-text').children].map((el) => el.textContent),
        };
      });
      const label = `at ${step.at} ms`;
      const state = await until(async () => {
        const now = await read();
        return JSON.stringify(now.lines) === JSON.stringify(expected) ? now : null;
      }, { timeout: 20_000, what: `${label}: the boot screen's state` }).catch(() => read());
      await settle(page);
      assert.deepEqual(await read(), state, `${label}: the state must stay put while the clock is paused`);
      assert.equal(state.booting, step.booting, `${label}: boot screen present`);
      if (step.booting) {
        assert.deepEqual(state.lines, bootLines.slice(0, step.lines), `${label}: lines`);
        // The width eases over 0.3 s of real time, so wait for it to arrive.
        const want = step.lines / 10;
        await until(() => page.evaluate((w) => {
          const bar = document.getElementById('boot-bar')?.getBoundingClientRect().width;
          const inner = document.getElementById('boot-bar-inner')?.getBoundingClientRect().width;
          return bar > 0 && Math.abs(inner / bar - w) < 0.005;
        }, want), { timeout: 20_000, what: `${label}: the bar at ${want * 100} %` });
      }
    }
  });

  it('shows the matrix once the boot screen has gone', async () => {
    const classes = await page.evaluate(() => document.getElementById('view-matrix')?.className);
    assert.ok(classes, '#view-matrix must be in the document');
    assert.deepEqual(classes.split(/\s+/).sort(), ['active', 'view']);
  });
});
