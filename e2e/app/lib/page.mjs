// Steps the real-window tests take in the program's page: pointer and key
// input through WebDriver actions, reloading with stored entries, what the
// program's store holds, the page after the boot screen, and closing the window the way
// its close button does.
import { isAlive } from './processes.mjs';
import { until, waitForDocument } from './harness.mjs';

export const centreOf = (session, selector) =>
  session.execute(
    `const r = document.querySelector(arguments[0]).getBoundingClientRect();
     return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) };`,
    selector,
  );

// One sequence of mouse actions as WebDriver input, so GTK and WebKit see a
// real pointer; the input state is released after it.
export async function pointerActions(session, actions) {
  await session.performActions([{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions }]);
  await session.releaseActions();
}

// One sequence of key actions as WebDriver input; the keys are released after it.
export async function keyActions(session, actions) {
  await session.performActions([{ type: 'key', id: 'keyboard', actions }]);
  await session.releaseActions();
}

// A click as the pointer makes it, so GTK and WebKit see a real press.
export async function click(session, selector) {
  const at = await centreOf(session, selector);
  await pointerActions(session, [
    { type: 'pointerMove', duration: 0, origin: 'viewport', x: at.x, y: at.y },
    { type: 'pointerDown', button: 0 },
    { type: 'pointerUp', button: 0 },
  ]);
}

// Puts entries into the program's store (the task list under "vortak7_tasks"
// replaces the store's list; every other entry is a stored value) and loads
// the document again, which reads the store anew. The page's own changes
// still on their way are written first, so none of them lands over the
// entries. Returns once the new document is there: the old one is marked, so
// a probe that reaches it before the reload cannot be taken for the new one.
export async function reloadWith(session, entries) {
  await session.execute(
    `const ops = [];
     for (const [key, value] of arguments[0]) {
       if (key === 'vortak7_tasks') ops.push({ op: 'replace_tasks', tasks: JSON.parse(value) });
       else ops.push({ op: 'set', key, value });
     }
     window.dispatchEvent(new Event('pagehide'));
     return new Promise((resolve) => setTimeout(resolve, 300))
       .then(() => window.__NATIVE__.core.invoke('store_apply', { ops }))
       .then(() => {
         window.__replaced = true;
         location.reload();
         return null;
       });`,
    Object.entries(entries),
  );
  const loaded = 'return window.__replaced !== true && document.readyState === "complete" && !!window.__NATIVE__ && !!document.getElementById("root")?.childElementCount;';
  await until(
    async () => {
      try {
        return await session.execute(loaded);
      } catch {
        return false; // the page is between documents
      }
    },
    { timeoutMs: 20000, what: 'the document loaded again' },
  );
}

// What the program's store holds, read through the bridge as the page reads it at start.
export const storeContents = (session) =>
  session.execute("return window.__NATIVE__.core.invoke('store_open', {}).then((s) => ({ tasks: s.tasks, values: s.values }));");

export const storedTasks = async (session) => (await storeContents(session)).tasks;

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
