// Quitting while the chat server runs: the program stops its server and its
// network work before what they use goes, so the exit is clean. The program
// under test is a sanitizer build: a socket or timer destroyed after its
// services, or a crash on the way out, leaves a report in the launch's folder.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { clickTab, clickText, restartWith } from './chat-steps.mjs';
import { freePort, invoke, kTitle, launch, sanitizerReports, until, waitForDocument } from './lib/harness.mjs';
import { isAlive } from './lib/processes.mjs';
import { windowsTitled, xdotool } from './lib/x11.mjs';

const serverStatus = async (session) => {
  const s = await invoke(session, 'get_server_status', null);
  return s.ok ? s.value : null;
};

// Chooses server mode in the settings view with the stored port; returns the
// port once the server runs on it. A port taken by someone else meanwhile
// makes it try another.
async function startServerFromSettings(session) {
  for (let attempt = 0; attempt < 5; attempt++) {
    const port = await freePort();
    await restartWith(session, {
      vortak7_username: 'Хост',
      vortak7_tasks: '[]',
      vortak7_network_mode: 'offline',
      vortak7_server_port: String(port),
    });
    await clickTab(session, 'settings');
    assert.ok(await clickText(session, '🟢 СЕРВЕР'), 'the server mode button');
    const running = await until(
      async () => {
        const s = await serverStatus(session);
        return s?.isRunning && s.port === port;
      },
      { timeoutMs: 20_000, what: 'the server started from the settings view' },
    ).catch(() => false);
    if (running) return port;
    assert.ok(await clickText(session, '🔴 ОФФЛАЙН'), 'the offline mode button');
  }
  throw new Error('the server did not start on any of five free ports');
}

describe('quitting with the chat server running', { timeout: 180_000 }, () => {
  test('closing the window with a greeted peer connected ends the program cleanly', async () => {
    const app = await launch();
    let peer;
    let closed = false;
    try {
      await waitForDocument(app.session, 60_000);
      const port = await startServerFromSettings(app.session);

      peer = new WebSocket(`ws://127.0.0.1:${port}/`);
      const peerClosed = new Promise((resolve) => peer.addEventListener('close', resolve));
      await new Promise((resolve, reject) => {
        peer.addEventListener('open', resolve);
        peer.addEventListener('error', reject);
      });
      peer.send('Наблюдатель');
      await until(async () => (await serverStatus(app.session))?.users?.includes('Наблюдатель'), {
        timeoutMs: 20_000,
        what: 'the peer greeted at the server',
      });

      // The desktop's close, as a user quits: the window manager's delete request.
      const [id] = await until(() => windowsTitled(kTitle).then((ids) => (ids.length ? ids : null)), {
        what: 'the window',
      });
      await xdotool('windowactivate', '--sync', id);
      await xdotool('key', 'alt+F4');

      await until(() => !isAlive(app.programPid), { timeoutMs: 30_000, what: 'the program to exit' });
      await peerClosed;
      // Nothing was left to end, and the program's sanitizers reported
      // nothing (close() throws with the report when they did).
      closed = true;
      assert.deepEqual(await app.close(), [], 'processes had to be killed after the program exited');
      assert.deepEqual(sanitizerReports(app.sanitizerDir), []);
    } finally {
      peer?.close();
      if (!closed) await app.close();
    }
  });
});
