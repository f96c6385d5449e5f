// Quick-add figures of the document benchmark: with 5,000 tasks on the board,
// a keystroke in the quick-add field → the end of the frame that shows its
// preview line changed, and Enter → the end of the frame that shows the new
// task on the board (the field emptied in the same commit). Run alone (after `npm run build`):
//   node bench/document/quick-add.mjs [--samples 15] [--tasks 5000] [--dist dir]
import { cpus, loadavg } from 'node:os';
import { generateTasks } from './generate-tasks.mjs';
import { printFrameFloors } from './frame-floor.mjs';
import { lineOf, runAlone, summary } from './report.mjs';
import { bootedPage } from './task-views.mjs';

const line = lineOf(52);

// Armed before a key goes: resolves with the time from the key's event (the
// input event for a letter) to the end of the first frame after the DOM
// answered it, or NaN after 15 s.
function armFrame(kind) {
  const frameEnd = () =>
    new Promise((resolve) =>
      requestAnimationFrame(() => {
        const ch = new MessageChannel();
        ch.port1.onmessage = () => resolve(performance.now());
        ch.port2.postMessage(null);
      }),
    );
  const field = document.getElementById('quick-add');
  // A typed key is committed within its input event (a space may change nothing shown); the new task and the
  // emptied field come in one commit, so the field's frame is the board's too (the card itself may be past the
  // cards a quadrant has drawn so far).
  const changed = kind === 'enter' ? () => field.value === '' : () => true;
  window.__quick = new Promise((resolve) => {
    setTimeout(() => resolve(Number.NaN), 15_000);
    // Playwright types a letter off the US layout as inserted text, with no keydown; its input event still comes.
    field.addEventListener(
      kind === 'enter' ? 'keydown' : 'input',
      (e) => {
        const start = e.timeStamp;
        const check = () => (changed() ? frameEnd().then((end) => resolve(end - start)) : requestAnimationFrame(check));
        queueMicrotask(check);
      },
      { once: true },
    );
  });
}

export async function measureQuickAdd({ browser, serverUrl, taskCount = 5000, samples = 15, viewport = { width: 1400, height: 900 } }) {
  console.log(`\n(quick add) ${taskCount} tasks; machine: ${cpus().length} cores, load ${loadavg().map((l) => l.toFixed(2)).join(' ')}`);
  const { context, page } = await bootedPage(browser, serverUrl, generateTasks(taskCount), viewport);
  try {
    const field = page.locator('#quick-add');
    await field.click();
    const typing = [];
    const phrase = 'отчёт завтра в 15:00 #личное !высокий ';
    for (let i = 0; i < samples; i++) {
      await page.evaluate(armFrame, 'key');
      await page.keyboard.type(phrase[i % phrase.length]);
      typing.push(await page.evaluate(() => window.__quick));
      await page.waitForTimeout(150);
    }
    line('keystroke → the frame with the preview line', summary(typing));

    const adding = [];
    for (let i = 0; i < Math.min(samples, 7); i++) {
      await field.fill(`задача ${i} !критично`);
      await page.waitForTimeout(300);
      await page.evaluate(armFrame, 'enter');
      await page.keyboard.press('Enter');
      adding.push(await page.evaluate(() => window.__quick));
      await page.waitForTimeout(300);
    }
    line('Enter → the frame with the task added', summary(adding));
    await printFrameFloors(page, line);
  } finally {
    await context.close().catch(() => {});
  }
}

await runAlone(
  import.meta.url,
  { samples: { type: 'string', default: '15' }, tasks: { type: 'string', default: '5000' } },
  ({ browser, serverUrl, values }) =>
    measureQuickAdd({ browser, serverUrl, taskCount: Number(values.tasks), samples: Number(values.samples) }),
);
