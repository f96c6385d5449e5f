// The least any visible change costs on a page, in the benchmarks' own unit:
// from a change made at a random moment of the frame interval to the end of
// the next frame that shows it. The wait for that frame (half an interval on
// average) and the frame's own style, layout, paint and compositing are in
// every "input → frame" figure; these floors show how much of a figure is
// the page's work and how much any change would pay. Measured on the page
// the other figures use, so the same layers and lists are repainted.
import { median } from './trace-analysis.mjs';

const CHANGES = {
  'a one-line text change': `(() => {
    const el = document.createElement('div');
    el.className = '__floor';
    el.style.cssText = 'position:fixed;left:8px;bottom:40px;z-index:99999;font:12px monospace;color:#fff';
    el.textContent = 'floor ' + performance.now();
    document.body.appendChild(el);
  })()`,
  'a plain 700 × 500 box of text, the size of a dialog': `(() => {
    const el = document.createElement('div');
    el.className = '__floor';
    el.style.cssText = 'position:fixed;left:350px;top:150px;width:700px;height:500px;z-index:99999;background:#0a1420;border:1px solid #00f2fa;color:#ddd;font:12px monospace;overflow:hidden';
    el.textContent = 'текст '.repeat(600);
    document.body.appendChild(el);
  })()`,
};

/** Median and worst of each floor over `samples` changes; each change is removed before the next. */
export async function measureFrameFloors(page, samples = 15) {
  const out = {};
  for (const [label, change] of Object.entries(CHANGES)) {
    const values = [];
    for (let i = 0; i < samples; i++) {
      values.push(
        await page.evaluate(
          `new Promise((resolve) => setTimeout(() => {
            const t0 = performance.now();
            ${change};
            requestAnimationFrame(() => {
              const ch = new MessageChannel();
              ch.port1.onmessage = () => resolve(performance.now() - t0);
              ch.port2.postMessage(null);
            });
          }, Math.random() * 17))`,
        ),
      );
      await page.evaluate(() => document.querySelectorAll('.__floor').forEach((e) => e.remove()));
      await page.waitForTimeout(100);
    }
    out[label] = { median: median(values), worst: Math.max(...values), samples: values.length };
  }
  return out;
}

/** Prints the floors as the benchmarks print their figures. */
export async function printFrameFloors(page, line, samples = 15) {
  for (const [label, { median: m, worst, samples: n }] of Object.entries(await measureFrameFloors(page, samples))) {
    line(`floor: ${label} → its frame`, `median ${m.toFixed(1)} ms, worst ${worst.toFixed(1)} ms (${n} samples)`);
  }
}
