// Steps the real-window tests take in the program's page: pointer clicks made
// through WebDriver actions, the stored task list, the page after the boot
// screen, and closing the window the way its close button does.
import { isAlive } from './processes.mjs';
import { until, waitForDocument } from './harness.mjs';

export const centreOf = (session, selector) =>
  session.execute(
    `const r = document.querySelector(arguments[0]).getBoundingClientRect();
     return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) };`,
    selector,
  );

// A click as the pointer makes it, so GTK and WebKit see a real press.
export async function click(session, selector) {
  const at = await centreOf(session, selector);
  await session.performActions([
    {
      type: 'pointer',
      id: 'mouse',
      parameters: { pointerType: 'mouse' },
      actions: [
        { type: 'pointerMove', duration: 0, origin: 'viewport', x: at.x, y: at.y },
        { type: 'pointerDown', button: 0 },
        { type: 'pointerUp', button: 0 },
      ],
    },
  ]);
  await session.releaseActions();
}

export const storedTasks = async (session) =>
  JSON.parse((await session.execute('return localStorage.getItem("vortak7_tasks");')) ?? '[]');

export async function pageAfterBoot(session) {
  await waitForDocument(session);
  await until(() => session.execute('return !document.getElementById("boot") && !!document.getElementById("view-matrix");'), {
    timeoutMs: 20000,
    what: 'the matrix after the boot screen',
  });
}

export async function closeWindow(app) {
  await app.session.execute('setTimeout(() => window.__NATIVE__.window.getCurrentWindow().close(), 50); return null;');
  await until(() => !isAlive(app.programPid), { timeoutMs: 10000, what: 'the program to exit' });
}
