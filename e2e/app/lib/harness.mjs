// Starts the desktop program under WebKitWebDriver on the display that
// scripts/test-app.sh set up, and tears everything down again.
import { spawn } from 'node:child_process';
import { createWriteStream, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

import { descendants, reap } from './processes.mjs';
import { Session } from './webdriver.mjs';

export const binary = process.env.VORTAK_APP_BINARY;
if (!binary) throw new Error('VORTAK_APP_BINARY is not set: run the tests through scripts/test-app.sh');
if (!process.env.DISPLAY) throw new Error('DISPLAY is not set: run the tests through scripts/test-app.sh');

export const kTitle = 'VORTAK-7 // Планировщик';

export async function freePort() {
  const server = createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

// scripts/test-app.sh runs a sanitizer build of the program: each launch gets
// its own folder for the sanitizers' reports (log_path), kept under the
// artifacts when anything was written there, read when the launch closes.
const sanitizerRoot = join(process.env.VORTAK_ARTIFACTS ?? tmpdir(), 'sanitizer');

function sanitizerEnv(dir) {
  const withLog = (options) => [options, `log_path=${join(dir, 'report')}`].filter(Boolean).join(':');
  return {
    ASAN_OPTIONS: withLog(process.env.ASAN_OPTIONS),
    UBSAN_OPTIONS: withLog(process.env.UBSAN_OPTIONS),
  };
}

// A sanitizer's report as it starts a line: ASan's and LSan's "==PID==ERROR:",
// UBSan's "file:line:col: runtime error:" (UBSan in an ASan build writes to
// stderr whatever log_path says), and every sanitizer's closing summary.
const kReportLine = /^==\d+==ERROR: |: runtime error: |^SUMMARY: \w+Sanitizer/m;

// The reports the program's sanitizers wrote in `dir`: the files named by
// log_path (report.<pid>) and the launch's stderr when it holds a report;
// each as { file, text }.
export function sanitizerReports(dir) {
  let names;
  try {
    names = readdirSync(dir);
  } catch {
    return [];
  }
  return names
    .map((name) => ({ name, file: join(dir, name), text: readFileSync(join(dir, name), 'utf8') }))
    .filter((r) => (r.name.startsWith('report') ? r.text.trim() !== '' : kReportLine.test(r.text)))
    .map(({ file, text }) => ({ file, text }));
}

export class SanitizerReport extends Error {}

export function makeDataHome() {
  return mkdtempSync(join(tmpdir(), 'vortak-app-data-'));
}

async function waitForDriver(url, child) {
  for (let i = 0; i < 100; i++) {
    if (child.exitCode !== null) throw new Error(`WebKitWebDriver exited with ${child.exitCode}`);
    try {
      const response = await fetch(`${url}/status`);
      if (response.ok) return;
    } catch {
      // not listening yet
    }
    await sleep(100);
  }
  throw new Error('WebKitWebDriver did not start');
}

// One run of the program. `dataHome` becomes its HOME and XDG_DATA_HOME; pass the same
// one to a later launch to see what the earlier run stored.
export async function launch({ dataHome } = {}) {
  const ownData = !dataHome;
  const home = dataHome ?? makeDataHome();
  const port = await freePort();
  mkdirSync(sanitizerRoot, { recursive: true });
  const sanitizerDir = mkdtempSync(join(sanitizerRoot, 'launch-'));
  const driver = spawn('WebKitWebDriver', [`--port=${port}`, '--host=local'], {
    env: {
      ...process.env,
      ...sanitizerEnv(sanitizerDir),
      HOME: home,
      XDG_DATA_HOME: home,
      XDG_CACHE_HOME: join(home, 'cache'),
    },
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  // The driver's stderr is the program's: shown as before, and kept for the
  // check at close.
  const stderrFile = createWriteStream(join(sanitizerDir, 'stderr'));
  driver.stderr.on('data', (chunk) => {
    process.stderr.write(chunk);
    stderrFile.write(chunk);
  });
  const stderrDone = new Promise((resolve) => driver.stderr.on('close', resolve)).then(
    () => new Promise((resolve) => stderrFile.end(resolve)),
  );
  const url = `http://127.0.0.1:${port}`;
  let session;
  try {
    await waitForDriver(url, driver);
    session = await Session.create(url, binary);
  } catch (e) {
    driver.kill('SIGKILL');
    throw e;
  }
  // Every process of this run seen so far: a killed program's web processes
  // are re-parented and no longer in the driver's tree, but must still end.
  const known = new Set();
  const app = {
    session,
    dataHome: home,
    sanitizerDir,
    driverPid: driver.pid,
    // The program is the driver's child; WebKit's helpers are the program's.
    programPid: descendants(driver.pid)[0],
    processTree() {
      const tree = [driver.pid, ...descendants(driver.pid)];
      for (const pid of tree) known.add(pid);
      return tree;
    },
    async close({ keepData = !ownData } = {}) {
      const tree = [...new Set([...known, ...app.processTree()])];
      try {
        await session.delete();
      } catch {
        // the program may already be gone (closed from the page, killed)
      }
      driver.kill('SIGTERM');
      const killed = await reap(tree);
      await Promise.race([stderrDone, sleep(5000)]);
      if (!keepData) rmSync(home, { recursive: true, force: true });
      // A sanitizer report fails the test that launched the program, whatever
      // else it checked; the report stays under the artifacts.
      const reports = sanitizerReports(sanitizerDir);
      if (reports.length) {
        throw new SanitizerReport(
          `the program wrote a sanitizer report:\n${reports.map((r) => `${r.file}:\n${r.text.slice(0, 6000)}`).join('\n')}`,
        );
      }
      rmSync(sanitizerDir, { recursive: true, force: true });
      return killed;
    },
  };
  return app;
}

// Waits for the document's script to have defined the bridge and rendered.
export async function waitForDocument(session, timeoutMs = 15000) {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    const ready = await session.execute(
      'return document.readyState === "complete" && !!window.__NATIVE__ && !!document.getElementById("root")?.childElementCount;',
    );
    if (ready) return;
    await sleep(100);
  }
  throw new Error('the document did not load');
}

// Runs a bridge call in the page and reports how its promise settled,
// including what kind of value a rejection carried.
export function invoke(session, command, args) {
  return session.execute(
    `const [command, args] = arguments;
     return window.__NATIVE__.core.invoke(command, args === null ? undefined : args).then(
       (value) => ({ ok: true, value }),
       (reason) => ({ ok: false, type: typeof reason, isError: reason instanceof Error, reason: String(reason) }));`,
    command,
    args,
  );
}

export async function until(probe, { timeoutMs = 5000, stepMs = 100, what = 'condition' } = {}) {
  const deadline = Date.now() + timeoutMs;
  let last;
  while (Date.now() < deadline) {
    last = await probe();
    if (last) return last;
    await sleep(stepMs);
  }
  throw new Error(`timed out waiting for ${what} (last: ${JSON.stringify(last)})`);
}
