// The calendar's month step with recurring tasks: 1,000 tasks with due days
// over a year, and the same board with 200 of them weekly (their coming
// occurrences drawn dimmed in every month shown), each step a click → the end
// of the next frame showing the new month, beside the floors of the same page.
// A day shows three entries, its own tasks first: with a board much fuller
// than this, the days are full and no occurrence is drawn.
// Run alone (after `npm run build`):
//   node bench/document/recurring-calendar.mjs [--samples 9] [--tasks 1000] [--recurring 200] [--dist dir]
import { cpus, loadavg } from 'node:os';
import { printFrameFloors } from './frame-floor.mjs';
import { lineOf, runAlone, summary } from './report.mjs';
import { bootedPage, tasksOverAYear } from './task-views.mjs';

const line = lineOf(60);

const WEEKDAYS = ['MO', 'TU', 'WE', 'TH', 'FR', 'SA', 'SU'];

// The first `recurring` open tasks with a due day repeat weekly on one or two days.
function withRecurring(tasks, recurring) {
  let made = 0;
  return tasks.map((task, i) => {
    if (made >= recurring || task.completed || !task.dueDate) return task;
    made += 1;
    const days = i % 3 === 0 ? `${WEEKDAYS[i % 7]},${WEEKDAYS[(i + 3) % 7]}` : WEEKDAYS[i % 7];
    return { ...task, recurrence: { rule: `FREQ=WEEKLY;BYDAY=${days}`, from: 'due' } };
  });
}

async function monthSteps(page, samples) {
  const steps = [];
  await page.evaluate(() => window.__views.click('.nav-tab[data-view="calendar"]'));
  await page.waitForTimeout(400);
  for (let i = 0; i < samples; i++) {
    steps.push(await page.evaluate((dir) => window.__views.click(dir), i % 2 ? '#cal-prev' : '#cal-next'));
    await page.waitForTimeout(400);
  }
  return steps;
}

export async function measureRecurringCalendar({ browser, serverUrl, taskCount = 1000, recurring = 200, samples = 9, viewport = { width: 1400, height: 900 } }) {
  console.log(`\n(recurring calendar) ${taskCount} tasks; machine: ${cpus().length} cores, load ${loadavg().map((l) => l.toFixed(2)).join(' ')}`);
  const base = tasksOverAYear(taskCount);
  for (const [label, tasks] of [
    ['without recurring tasks', base],
    [`with ${recurring} of them weekly`, withRecurring(base, recurring)],
  ]) {
    const { context, page } = await bootedPage(browser, serverUrl, tasks, viewport);
    try {
      const steps = await monthSteps(page, samples);
      const drawn = await page.evaluate(() => ({
        entries: document.querySelectorAll('.cal-task-dot').length,
        occurrences: document.querySelectorAll('.cal-task-dot.future').length,
      }));
      line(`month step, ${label} (${drawn.entries} entries, ${drawn.occurrences} occurrences)`, summary(steps));
      await printFrameFloors(page, line);
    } finally {
      await context.close().catch(() => {});
    }
  }
}

await runAlone(
  import.meta.url,
  {
    samples: { type: 'string', default: '9' },
    tasks: { type: 'string', default: '1000' },
    recurring: { type: 'string', default: '200' },
  },
  ({ browser, serverUrl, values }) =>
    measureRecurringCalendar({
      browser,
      serverUrl,
      taskCount: Number(values.tasks),
      recurring: Number(values.recurring),
      samples: Number(values.samples),
    }),
);
