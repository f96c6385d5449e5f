// Task-view figures of the document benchmark: with 5,000 stored tasks (due
// days spread over a year), the first draw of each view, the calendar's month
// step, the planner's day step, a search keystroke on every view, and a card
// dragged between quadrants and between kanban columns (drag start → first
// overlay frame, drop → the frame that shows the card in its new place). Each
// figure is the time from the input event to the end of the next frame that
// shows its effect. Run alone (after `npm run build`):
//   node bench/document/task-views.mjs [--tasks 5000] [--samples 7] [--dist dir] [--only drag|search|draw]
// or from run.mjs, which calls measureTaskViews.
import path from 'node:path';
import { existsSync } from 'node:fs';
import { cpus, loadavg } from 'node:os';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { launchChromium, seedStorage, until } from '../../e2e/browser/harness.mjs';
import { startStaticServer } from '../../e2e/browser/static-server.mjs';
import { printFrameFloors } from './frame-floor.mjs';
import { closeReminders } from './close-reminders.mjs';
import { generateTasks, localDay, prng } from './generate-tasks.mjs';
import { median } from './trace-analysis.mjs';

const ms = (v) => (Number.isFinite(v) ? `${v.toFixed(1)} ms` : 'n/a');
const line = (label, value) => console.log(`  ${label.padEnd(52)} ${value}`);
const summary = (values) => {
  const ok = values.filter(Number.isFinite);
  return ok.length ? `median ${ms(median(ok))}, worst ${ms(Math.max(...ok))} (${ok.length} samples)` : 'n/a';
};

// The benchmark's tasks with every due day moved into the year around today,
// so a month of the calendar holds about 400 of them.
export function tasksOverAYear(count, today = new Date()) {
  const rand = prng(11);
  return generateTasks(count, { today }).map((t) => ({ ...t, dueDate: localDay(today, Math.floor(rand() * 365) - 60) }));
}

// In-page helpers: the end of the next frame after now, and input → frame
// probes keyed on event timestamps (the page's own clock).
function installViewProbes() {
  const now = () => performance.now();
  const frameEnd = () =>
    new Promise((resolve) =>
      requestAnimationFrame(() => {
        const ch = new MessageChannel();
        ch.port1.onmessage = () => resolve(now());
        ch.port2.postMessage(null);
      }),
    );
  const probes = {
    frameEnd,
    // Click → end of the frame that shows what the click drew.
    async click(selector) {
      const el = document.querySelector(selector);
      const t0 = now();
      el.click();
      return (await frameEnd()) - t0;
    },
    // Starts watching for `test()` to hold, checked on every DOM change;
    // `armed[name]` then resolves with the end of the first frame after it
    // first held. Armed in a call of its own, so the watch is in place
    // before the input that is measured.
    armed: {},
    arm(name, test) {
      probes.armed[name] = new Promise((resolve) => {
        const observer = new MutationObserver(() => {
          if (!test()) return;
          observer.disconnect();
          frameEnd().then(resolve);
        });
        observer.observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
      });
    },
    // The armed frame, or NaN (no figure) when it has not come within a minute.
    waitArmed(name) {
      return Promise.race([probes.armed[name], new Promise((resolve) => setTimeout(() => resolve(Number.NaN), 60_000))]);
    },
    lastEvent: {},
  };
  window.addEventListener('keydown', (e) => { probes.lastEvent.keydown = e.timeStamp; }, true);
  // The pointer move that carries a held button past the drag threshold
  // (5 px), and the release.
  let pressedAt = null;
  window.addEventListener('pointerdown', (e) => {
    pressedAt = { x: e.clientX, y: e.clientY };
    probes.lastEvent.dragThreshold = undefined;
  }, true);
  window.addEventListener('pointermove', (e) => {
    if (!pressedAt || probes.lastEvent.dragThreshold !== undefined) return;
    if (Math.hypot(e.clientX - pressedAt.x, e.clientY - pressedAt.y) >= 5) probes.lastEvent.dragThreshold = e.timeStamp;
  }, true);
  window.addEventListener('pointerup', (e) => {
    pressedAt = null;
    probes.lastEvent.pointerup = e.timeStamp;
  }, true);
  window.__views = probes;
}

export async function bootedPage(browser, serverUrl, tasks, viewport) {
  const context = await browser.newContext({ viewport, locale: 'ru-RU' });
  await context.addInitScript(installViewProbes);
  const page = await context.newPage();
  await seedStorage(page, serverUrl, { vortak7_tasks: JSON.stringify(tasks) });
  await page.goto(serverUrl + '/');
  await until(() => page.evaluate(() => !document.getElementById('boot') && !!document.querySelector('#view-matrix .task-card')), {
    timeout: 60_000, what: 'the matrix after the boot screen',
  });
  // Due tasks bring up the reminders; close them so they cover nothing.
  await until(() => page.locator('#modal-reminder').count(), { timeout: 10_000, what: 'the reminders' }).catch(() => {});
  if (await page.locator('#modal-reminder').count()) await page.locator('#modal-reminder button', { hasText: 'ЗАКРЫТЬ' }).first().click();
  await page.waitForTimeout(1500);
  return { context, page };
}

const rest = (page) => page.waitForTimeout(400);

// One search keystroke → the end of the first frame after the view's DOM
// first changed (any change below its root: counts, cards, entries).
async function keystroke(page, viewSel, key) {
  const changed = page.evaluate(
    (sel) =>
      new Promise((resolve) => {
        const observer = new MutationObserver(() => {
          observer.disconnect();
          window.__views.frameEnd().then(resolve);
        });
        observer.observe(document.querySelector(sel), { subtree: true, childList: true, characterData: true });
      }),
    viewSel,
  );
  await page.keyboard.press(key);
  const painted = await changed;
  return painted - (await page.evaluate(() => window.__views.lastEvent.keydown));
}

// Real mouse input through the DevTools protocol: each call returns once
// the page has taken the event.
export function mouseOf(cdp) {
  const send = (type, x, y, buttons) => cdp.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', buttons, clickCount: 1 });
  return {
    press: (p) => send('mousePressed', p.x, p.y, 1),
    move: (p) => send('mouseMoved', p.x, p.y, 1),
    release: (p) => send('mouseReleased', p.x, p.y, 0),
  };
}

// The middle of the part of an element inside the window (a long list runs
// far below it).
export const centre = (page, selector) =>
  page.evaluate((sel) => {
    const r = document.querySelector(sel).getBoundingClientRect();
    const top = Math.max(r.top, 0);
    const bottom = Math.min(r.bottom, innerHeight);
    return { x: r.left + r.width / 2, y: (top + Math.min(bottom, top + 240)) / 2 };
  }, selector);

// One drag of the first card of list `from` onto list `to`: press, a move
// short of the threshold, the move past it (drag start → the first frame
// showing the overlay), moves on to the target, release (→ the first frame
// showing the card in the target list). The first card of a list is early
// in the stored order, so it lands near the top of the target, among the
// cards that are drawn.
async function dragOnce(page, mouse, from, to) {
  // A task falling due brings up the reminders over the board.
  await closeReminders(page);
  const id = await page.evaluate((sel) => document.querySelector(`${sel} .task-card`)?.dataset.id, from);
  if (!id) throw new Error(`no card in ${from}`);
  const start = await centre(page, `${from} [data-id="${id}"]`);
  const target = await centre(page, to);
  await page.evaluate(() => window.__views.arm('overlay', () => !!document.querySelector('.task-card.overlay')));
  await mouse.press(start);
  await mouse.move({ x: start.x + 2, y: start.y + 2 });
  await mouse.move({ x: start.x + 8, y: start.y + 8 });
  const dragStart = await page.evaluate(async () => (await window.__views.waitArmed('overlay')) - window.__views.lastEvent.dragThreshold);
  // A hand moves in steps; the collision rule sees each.
  for (let i = 1; i <= 6; i++) {
    await mouse.move({ x: start.x + ((target.x - start.x) * i) / 6, y: start.y + ((target.y - start.y) * i) / 6 });
  }
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  await page.evaluate(
    ({ sel, id }) => window.__views.arm('landed', () => !!document.querySelector(`${sel} [data-id="${id}"]:not(.overlay)`)),
    { sel: to, id },
  );
  await mouse.release(target);
  const drop = await page.evaluate(async () => (await window.__views.waitArmed('landed')) - window.__views.lastEvent.pointerup);
  await until(async () => (await page.locator('.task-card.overlay').count()) === 0, { timeout: 30_000, what: 'the drop glide to end' });
  return { dragStart, drop };
}

async function measureDrags(page, cdp, samples) {
  const mouse = mouseOf(cdp);
  const runs = [
    { view: 'matrix', label: 'matrix card to another quadrant', a: '#q1-tasks', b: '#q2-tasks' },
    { view: 'kanban', label: 'kanban card into another column', a: '#kb-tasks-backlog', b: '#kb-tasks-inprogress' },
  ];
  for (const { view, label, a, b } of runs) {
    await page.evaluate((v) => window.__views.click(`.nav-tab[data-view="${v}"]`), view);
    await page.waitForTimeout(1000);
    const starts = [];
    const drops = [];
    for (let i = 0; i < samples; i++) {
      // Back and forth, so the lists keep their sizes.
      const [from, to] = i % 2 ? [b, a] : [a, b];
      const { dragStart, drop } = await dragOnce(page, mouse, from, to);
      starts.push(dragStart);
      drops.push(drop);
      await rest(page);
    }
    line(`${label}: drag start → overlay frame (≤ 16 ms)`, summary(starts));
    line(`${label}: drop → frame with the card moved (≤ 16 ms)`, summary(drops));
  }
}

export async function measureTaskViews({ browser, serverUrl, taskCount = 5000, samples = 7, viewport = { width: 1400, height: 900 }, only }) {
  const tasks = tasksOverAYear(taskCount);
  console.log(`\n(d) task views: ${taskCount} tasks, due days over a year; input → end of the next frame showing the effect`);
  console.log(`  machine: load average ${loadavg().map((l) => l.toFixed(2)).join(' ')} on ${cpus().length} cores`);
  const { context, page } = await bootedPage(browser, serverUrl, tasks, viewport);
  const part = (name) => !only || only === name;
  try {
    if (part('draw')) {
    const firstDraw = { kanban: [], calendar: [], planner: [], matrix: [] };
    for (let i = 0; i < Math.min(samples, 5); i++) {
      for (const view of ['kanban', 'calendar', 'planner', 'matrix']) {
        firstDraw[view].push(await page.evaluate((v) => window.__views.click(`.nav-tab[data-view="${v}"]`), view));
        await rest(page);
      }
    }
    for (const [view, values] of Object.entries(firstDraw)) line(`first draw of the ${view} (tab click → frame; goal ≤ 1000 ms)`, summary(values));

    const month = [];
    await page.evaluate(() => window.__views.click('.nav-tab[data-view="calendar"]'));
    for (let i = 0; i < samples; i++) {
      month.push(await page.evaluate((dir) => window.__views.click(dir), i % 2 ? '#cal-prev' : '#cal-next'));
      await rest(page);
    }
    const entries = await page.evaluate(() => document.querySelectorAll('.cal-task-dot').length);
    line(`calendar month step (${entries} entries drawn)`, summary(month));

    const day = [];
    await page.evaluate(() => window.__views.click('.nav-tab[data-view="planner"]'));
    for (let i = 0; i < samples; i++) {
      day.push(await page.evaluate(() => window.__views.click('#plan-next')));
      await rest(page);
    }
    line('planner day step (goal: within one 16 ms frame)', summary(day));
    }

    if (part('search')) {
    for (const view of ['matrix', 'kanban', 'calendar', 'planner']) {
      await page.evaluate((v) => window.__views.click(`.nav-tab[data-view="${v}"]`), view);
      await page.waitForTimeout(1000);
      await page.locator('#search-input').click();
      const keys = [];
      for (const key of ['1', '2', 'Backspace', 'Backspace', '1', '2', 'Backspace', 'Backspace']) {
        keys.push(await keystroke(page, `#view-${view}`, key));
        await page.waitForTimeout(600);
      }
      line(`${view}: search keystroke → first changed frame (≤ 100 ms)`, summary(keys));
    }
    }

    if (part('drag')) await printFrameFloors(page, line);
    if (part('drag')) await measureDrags(page, await context.newCDPSession(page), samples);
  } finally {
    await context.close();
  }
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const { values: opts } = parseArgs({
    options: {
      tasks: { type: 'string', default: '5000' },
      samples: { type: 'string', default: '7' },
      dist: { type: 'string' },
      only: { type: 'string' },
    },
  });
  const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
  const dist = path.resolve(opts.dist ?? path.join(repoRoot, 'dist'));
  if (!existsSync(path.join(dist, 'index.html'))) {
    console.error(`no built document in ${dist}: run "npm run build" first`);
    process.exit(2);
  }
  const server = await startStaticServer({ root: dist });
  const browser = await launchChromium();
  try {
    console.log(`Task views benchmark, Chromium ${browser.version()} headless`);
    await measureTaskViews({ browser, serverUrl: server.url, taskCount: Number(opts.tasks), samples: Number(opts.samples), only: opts.only });
  } finally {
    await browser.close();
    await server.close();
  }
}
