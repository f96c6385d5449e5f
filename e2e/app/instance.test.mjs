// One program per user and store, and the command line on the store: a
// second launch shows the window already open instead of opening another;
// export and import from a terminal, handed to the running window, which
// shows their result; without a session bus the store's lock refuses a
// second writer.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { isDeepStrictEqual } from 'node:util';

import { pageAfterBoot } from './lib/page.mjs';
import { commandName, descendants, isAlive, reap } from './lib/processes.mjs';
import { binary, kTitle, launch, makeDataHome, until, waitForDocument } from './lib/harness.mjs';
import { netWmState, windowsTitled, xdotool } from './lib/x11.mjs';

// The environment of a program on the store in `home`, as the harness gives
// the window's; `extra` on top.
function storeEnv(home, extra = {}) {
  return { ...process.env, HOME: home, XDG_DATA_HOME: home, XDG_CACHE_HOME: join(home, 'cache'), ...extra };
}

// Runs the program to its end and collects what it printed.
function run(args, { env, cwd, timeoutMs = 60000 }) {
  return new Promise((resolve, reject) => {
    const child = spawn(binary, args, { env, cwd, stdio: ['ignore', 'pipe', 'pipe'] });
    const out = [];
    const err = [];
    child.stdout.on('data', (d) => out.push(d));
    child.stderr.on('data', (d) => err.push(d));
    const timer = setTimeout(() => {
      child.kill('SIGKILL');
      reject(new Error(`vortak-7 ${args.join(' ')} did not end`));
    }, timeoutMs);
    child.on('error', reject);
    child.on('close', (status) => {
      clearTimeout(timer);
      resolve({ status, out: Buffer.concat(out).toString('utf8'), err: Buffer.concat(err).toString('utf8') });
    });
  });
}

async function oneWindow() {
  return until(async () => {
    const ids = await windowsTitled(kTitle);
    return ids.length === 1 && ids;
  }, { timeoutMs: 20000, what: 'one window of the program' });
}

const exportedAt = /"exportedAt": "[^"]*"/;
const withoutTime = (text) => text.replace(exportedAt, '"exportedAt": "-"');

const cardTitles = (session) =>
  session.execute('return [...document.querySelectorAll("#view-matrix .task-card .tc-title")].map((e) => e.textContent);');

describe('one program per store', { timeout: 180000 }, () => {
  test('a second launch shows the running window and starts no second program', async () => {
    const app = await launch();
    try {
      await waitForDocument(app.session);
      const [id] = await oneWindow();
      await xdotool('windowminimize', id);
      await until(async () => (await netWmState(id)).includes('_NET_WM_STATE_HIDDEN'), { what: 'the window minimised' });

      const second = await run([], { env: storeEnv(app.dataHome) });
      assert.equal(second.status, 0, second.err);
      await until(async () => !(await netWmState(id)).includes('_NET_WM_STATE_HIDDEN'), {
        timeoutMs: 10000,
        what: 'the first window shown again',
      });
      assert.deepEqual(await windowsTitled(kTitle), [id]);
      assert.ok(isAlive(app.programPid));
      // The only program on the store is still the first.
      const programs = descendants(process.pid).filter((pid) => commandName(pid) === 'vortak-7');
      assert.deepEqual(programs, [app.programPid]);
    } finally {
      assert.deepEqual(await app.close(), []);
    }
  });

  describe("the command line's export beside the export dialog's", () => {
    let app;
    let env;
    let cwd;
    let dialogText;
    before(async () => {
      app = await launch();
      env = storeEnv(app.dataHome);
      cwd = mkdtempSync(join(tmpdir(), 'vortak-cli-'));
      const { session } = app;
      await pageAfterBoot(session);
      // Opened from the page: the start's deadline reminder may cover the
      // header, and what is tested here is the dialog's text.
      await session.execute('document.querySelector(\'button[title="Экспорт/Импорт данных"]\').click(); return null;');
      dialogText = await until(
        () => session.execute('const t = document.querySelector("#modal-export textarea.export-text"); return t ? t.value : null;'),
        { what: "the export dialog's text" },
      );
      assert.ok(JSON.parse(dialogText).tasks.length > 0, 'the first start shows tasks');
    });
    after(async () => {
      rmSync(cwd, { recursive: true, force: true });
      assert.deepEqual(await app.close(), []);
    });

    const payload = (text) => ({ ...JSON.parse(text), exportedAt: '-' });

    test('holds what the dialog shows, done by the running window', async () => {
      // The page writes its list to the store as it starts; once that has
      // landed, the two agree but for the time of the export.
      const printed = await until(async () => {
        const result = await run(['export'], { env, cwd });
        assert.equal(result.status, 0, result.err);
        return isDeepStrictEqual(payload(result.out), payload(dialogText)) && result;
      }, { timeoutMs: 15000, what: "the command line's export to hold the dialog's" });
      assert.match(printed.out, exportedAt);
      assert.equal(printed.err, '');

      // A relative name is written in the caller's folder, not the window's.
      const written = await run(['export', 'out.json'], { env, cwd });
      assert.equal(written.status, 0, written.err);
      assert.match(written.out, /out\.json/);
      assert.deepEqual(payload(readFileSync(join(cwd, 'out.json'), 'utf8')), payload(dialogText));
    });

    test('is the same text byte for byte', async () => {
      const printed = await run(['export'], { env, cwd });
      assert.equal(printed.status, 0, printed.err);
      assert.equal(withoutTime(printed.out), withoutTime(dialogText));
    });
  });

  test('a command-line import while the window runs shows its tasks there at once', async () => {
    const app = await launch();
    const cwd = mkdtempSync(join(tmpdir(), 'vortak-cli-'));
    try {
      const { session } = app;
      await pageAfterBoot(session);
      const env = storeEnv(app.dataHome);
      const tasks = [
        { id: 'y1', title: 'Пришла снаружи', status: 'todo', urgent: true, important: true },
        { id: 'y2', title: 'И ещё одна', status: 'todo', urgent: false, important: false },
      ];
      writeFileSync(join(cwd, 'tasks.json'), JSON.stringify({ tasks }));
      const imported = await run(['import', 'tasks.json'], { env, cwd });
      assert.equal(imported.status, 0, imported.err);
      assert.match(imported.out, /Импортировано задач: 2/);
      await until(async () => {
        const titles = await cardTitles(session);
        return tasks.every((t) => titles.includes(t.title)) && titles;
      }, { timeoutMs: 15000, what: 'the imported tasks in the window' });

      // A refused import says why and leaves the list as it was.
      const before = await run(['export'], { env, cwd });
      const stored = JSON.parse(before.out).tasks.map((t) => t.title);
      assert.ok(tasks.every((t) => stored.includes(t.title)), stored.join(', '));
      writeFileSync(join(cwd, 'broken.json'), '{"tasks": [');
      const refused = await run(['import', 'broken.json'], { env, cwd });
      assert.equal(refused.status, 1);
      assert.match(refused.err, /Ошибка импорта/);
      assert.equal(refused.out, '');
      const after = await run(['export'], { env, cwd });
      assert.equal(withoutTime(after.out), withoutTime(before.out));
    } finally {
      rmSync(cwd, { recursive: true, force: true });
      assert.deepEqual(await app.close(), []);
    }
  });

  test('the command line needs no display and no window', async () => {
    const home = makeDataHome();
    const env = storeEnv(home);
    delete env.DISPLAY;
    delete env.WAYLAND_DISPLAY;
    try {
      const help = await run(['--help'], { env });
      assert.equal(help.status, 0);
      for (const verb of ['export [FILE]', 'import FILE', '--help', '--version']) assert.ok(help.out.includes(verb), verb);
      const wrong = await run(['exprt'], { env });
      assert.equal(wrong.status, 2);
      assert.match(wrong.err, /unknown command "exprt"/);

      const file = join(home, 'in.json');
      writeFileSync(file, JSON.stringify({ tasks: [{ id: 'q', title: 'Без окна', status: 'todo' }], customTags: ['сервер'] }));
      const imported = await run(['import', file], { env });
      assert.equal(imported.status, 0, imported.err);
      assert.match(imported.out, /Импортировано задач: 1/);
      const exported = await run(['export', '-'], { env });
      assert.equal(exported.status, 0, exported.err);
      const payload = JSON.parse(exported.out);
      assert.deepEqual(payload.tasks.map((t) => t.title), ['Без окна']);
      assert.deepEqual(payload.customTags, ['сервер']);
      assert.equal((await windowsTitled(kTitle)).length, 0);
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  });

  test('without a session bus the store is locked against a second writer', async () => {
    const home = makeDataHome();
    // No bus to meet on: each program runs alone.
    const env = storeEnv(home, { DBUS_SESSION_BUS_ADDRESS: `unix:path=${join(home, 'no-bus')}` });
    const first = spawn(binary, [], { env, stdio: ['ignore', 'ignore', 'pipe'] });
    const firstErr = [];
    first.stderr.on('data', (d) => firstErr.push(d));
    let tree = [first.pid];
    try {
      await oneWindow();
      tree = [first.pid, ...descendants(first.pid)];

      for (const args of [[], ['export'], ['import', join(home, 'none.json')]]) {
        const second = await run(args, { env });
        assert.equal(second.status, 3, `vortak-7 ${args.join(' ')}: ${second.err}`);
        assert.match(second.err, new RegExp(`in use by another VORTAK-7 \\(process ${first.pid}\\)`));
        assert.equal(second.out, '');
      }
      assert.equal((await windowsTitled(kTitle)).length, 1);
      assert.ok(isAlive(first.pid), Buffer.concat(firstErr).toString());

      // The lock goes with its holder, however it ends. Its last thread lets
      // go of the lock only when the whole process is gone: a leader already
      // shown as a zombie may still have threads ending on a busy machine,
      // so wait until the process can be reaped.
      const exited = new Promise((resolve) => first.once('exit', resolve));
      first.kill('SIGKILL');
      await exited;
      const after = await run(['export'], { env });
      assert.equal(after.status, 0, after.err);
      assert.ok(Array.isArray(JSON.parse(after.out).tasks), after.out);
    } finally {
      first.kill('SIGKILL');
      await reap([...new Set([...tree, ...descendants(first.pid)])]);
      rmSync(home, { recursive: true, force: true });
    }
  });
});
