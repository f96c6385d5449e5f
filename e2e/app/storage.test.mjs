// The page's local storage outlives the program: across a normal close and
// across a kill right after a write.
import assert from 'node:assert/strict';
import { existsSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { after, describe, test } from 'node:test';

import { isAlive } from './lib/processes.mjs';
import { launch, makeDataHome, until, waitForDocument } from './lib/harness.mjs';

async function write(session, key, value) {
  await session.execute('localStorage.setItem(arguments[0], arguments[1]); return null;', key, value);
}

async function read(session, key) {
  return session.execute('return localStorage.getItem(arguments[0]);', key);
}

describe('local storage', { timeout: 120000 }, () => {
  const dataHome = makeDataHome();
  after(() => rmSync(dataHome, { recursive: true, force: true }));

  // ends: how the first run stops after its write
  const ends = [
    ['the window closes', async (app) => {
      await app.session.execute(
        'setTimeout(() => window.__NATIVE__.window.getCurrentWindow().close(), 50); return null;');
      await until(() => !isAlive(app.programPid), { what: 'the program to exit' });
    }],
    ['the program is killed right after the write', async (app) => {
      app.processTree();  // so its web processes are reaped too
      process.kill(app.programPid, 'SIGKILL');
    }],
  ];

  for (const [how, end] of ends) {
    test(`survives a restart when ${how}`, async () => {
      const key = 'vortak7_probe';
      const value = JSON.stringify({ how, at: Date.now(), text: 'задача' });
      const first = await launch({ dataHome });
      try {
        await waitForDocument(first.session);
        await write(first.session, key, value);
        await end(first);
      } finally {
        assert.deepEqual(await first.close(), []);
      }

      const second = await launch({ dataHome });
      try {
        await waitForDocument(second.session);
        assert.equal(await read(second.session, key), value);
      } finally {
        assert.deepEqual(await second.close(), []);
      }
    });
  }

  test('lives under $XDG_DATA_HOME/vortak7: another data home starts empty', async () => {
    assert.ok(existsSync(join(dataHome, 'vortak7')), 'data directory');
    const other = makeDataHome();
    try {
      const app = await launch({ dataHome: other });
      try {
        await waitForDocument(app.session);
        assert.equal(await read(app.session, 'vortak7_probe'), null);
      } finally {
        await app.close();
      }
    } finally {
      rmSync(other, { recursive: true, force: true });
    }
  });
});
