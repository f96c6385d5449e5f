// The one window as the desktop sees it, and the window operations the page
// may call, under a real window manager.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';

import { isAlive } from './lib/processes.mjs';
import { freePort, invoke, kTitle, launch, until, waitForDocument } from './lib/harness.mjs';
import { geometry, netWmState, property, windowsTitled, xdotool } from './lib/x11.mjs';

function callWindow(session, op) {
  return session.execute(
    `return window.__NATIVE__.window.getCurrentWindow()[arguments[0]]().then(
       (v) => ({ ok: true, value: v === undefined ? 'undefined' : v }),
       (e) => ({ ok: false, type: typeof e, reason: String(e) }));`,
    op,
  );
}

describe('the window', { timeout: 90000 }, () => {
  let app;
  let id;
  before(async () => {
    app = await launch();
    await waitForDocument(app.session);
    [id] = await until(async () => {
      const ids = await windowsTitled(kTitle);
      return ids.length ? ids : null;
    }, { what: 'the window' });
  });
  after(async () => {
    const left = await app?.close();
    assert.deepEqual(left ?? [], [], 'processes had to be killed after the program closed');
  });

  test('one window titled, centred on the 1920x1080 screen at 1600x900', async () => {
    assert.equal((await windowsTitled(kTitle)).length, 1);
    assert.deepEqual(await geometry(id), { x: 160, y: 90, width: 1600, height: 900 });
  });

  test('no frame or title bar of the window manager', async () => {
    // Motif hints: flags bit 2 set (decorations given) and decorations 0.
    const motif = (await property(id, '_MOTIF_WM_HINTS')).split('=')[1].split(',').map((s) => Number(s.trim()));
    assert.ok(motif[0] & 2, 'decoration hint present');
    assert.equal(motif[2], 0);
    assert.match(await property(id, '_NET_FRAME_EXTENTS'), /= 0, 0, 0, 0/);
  });

  test('the desktop gets the program name and the 32x32 icon', async () => {
    assert.match(await property(id, 'WM_CLASS'), /"vortak-7"/);
    assert.match(await property(id, '_NET_WM_ICON'), /Icon \(32 x 32\)/);
  });

  test('resizing stops at the minimum of 1200x768 and has no maximum', async () => {
    assert.match(await property(id, 'WM_NORMAL_HINTS'), /minimum size: 1200 by 768/);
    await xdotool('windowsize', id, 800, 500);
    await sleep(500);
    const small = await geometry(id);
    assert.deepEqual([small.width, small.height], [1200, 768]);
    await xdotool('windowsize', id, 1900, 1070);
    await until(async () => (await geometry(id)).width === 1900, { what: 'the larger size' });
    await xdotool('windowsize', id, 1600, 900);
    await until(async () => (await geometry(id)).width === 1600, { what: 'the original size' });
  });

  test('the page reaches exactly the five window operations', async () => {
    const names = await app.session.execute(
      'return Object.keys(window.__NATIVE__.window.getCurrentWindow()).sort();');
    assert.deepEqual(names, ['close', 'maximize', 'minimize', 'startDragging', 'toggleMaximize']);
    // Going around the bridge object to the message channel (JSON text, as
    // the bridge sends) does not reach further operations either.
    for (const op of ['setSize', 'setPosition', 'hide', 'setFullscreen']) {
      const answer = await app.session.execute(
        `return window.webkit.messageHandlers.vortak.postMessage(JSON.stringify({ kind: 'window', op: arguments[0] }))
           .then((a) => JSON.parse(a), (e) => ({ thrown: String(e) }));`,
        op,
      );
      assert.equal(answer.ok, false, `${op} must be refused`);
      assert.equal(typeof answer.error, 'string');
    }
    const object = await app.session.execute(
      `return window.webkit.messageHandlers.vortak.postMessage({ kind: 'window', op: 'maximize' })
         .then((a) => JSON.parse(a), (e) => ({ thrown: String(e) }));`,
    );
    assert.equal(object.ok, false, 'a message that is not JSON text is refused');
    const { width, height } = await geometry(id);
    assert.deepEqual([width, height], [1600, 900]);
  });

  test('maximise, toggle back, toggle again, then restore', async () => {
    const maximised = async () => (await netWmState(id)).includes('_NET_WM_STATE_MAXIMIZED_VERT');
    assert.deepEqual(await callWindow(app.session, 'maximize'), { ok: true, value: 'undefined' });
    await until(maximised, { what: 'maximised' });
    await until(async () => (await geometry(id)).width === 1920, { what: 'full width' });
    await callWindow(app.session, 'toggleMaximize');
    await until(async () => !(await maximised()), { what: 'restored' });
    await until(async () => (await geometry(id)).width === 1600, { what: 'the earlier width' });
    await callWindow(app.session, 'toggleMaximize');
    await until(maximised, { what: 'maximised by toggling' });
    await callWindow(app.session, 'toggleMaximize');
    await until(async () => !(await maximised()), { what: 'restored by toggling' });
  });

  test('minimise hides the window until it is activated', async () => {
    assert.equal((await callWindow(app.session, 'minimize')).ok, true);
    await until(async () => (await netWmState(id)).includes('_NET_WM_STATE_HIDDEN'), { what: 'hidden' });
    await xdotool('windowactivate', id);
    await until(async () => !(await netWmState(id)).includes('_NET_WM_STATE_HIDDEN'), { what: 'shown again' });
  });

  test('a drag started by the page on a press moves the window with the pointer', async () => {
    await xdotool('windowmove', id, 160, 90);
    await until(async () => (await geometry(id)).x === 160, { what: 'the starting position' });
    // The document's title bar starts dragging on a press; stand in for it.
    await app.session.execute(`
      window.__dragProbe = 0;
      document.addEventListener('mousedown', () => {
        window.__dragProbe++;
        window.__NATIVE__.window.getCurrentWindow().startDragging();
      }, { once: true, capture: true });`);
    await xdotool('mousemove', 960, 100);
    await xdotool('mousedown', 1);
    await until(() => app.session.execute('return window.__dragProbe === 1;'), { what: 'the press in the page' });
    await sleep(200);
    for (const [x, y] of [[1000, 120], [1060, 140], [1110, 160]]) {
      await xdotool('mousemove', x, y);
      await sleep(100);
    }
    await xdotool('mouseup', 1);
    const moved = await until(async () => {
      const g = await geometry(id);
      return g.x !== 160 ? g : null;
    }, { what: 'the window to move' });
    assert.deepEqual([moved.x, moved.y], [160 + 150, 90 + 60]);
  });

  test('the document\'s own title bar drags the window', async () => {
    await waitForDocument(app.session);
    await xdotool('windowmove', id, 160, 90);
    await until(async () => (await geometry(id)).x === 160, { what: 'the starting position' });
    // A point of the drag region that no button covers. The reminders open
    // over the whole window by themselves when the demonstration tasks are
    // due; closed first, as a user would before moving the window.
    const point = await until(() => app.session.execute(`
      const reminderClose = document.querySelector('#modal-reminder .modal-close');
      if (reminderClose) { reminderClose.click(); return null; }
      const region = document.querySelector('.drag-region');
      if (!region) return null;
      const r = region.getBoundingClientRect();
      for (let x = r.left + 4; x < r.right; x += 16)
        for (let y = r.top + 2; y < r.bottom; y += 4)
          if (document.elementFromPoint(x, y) === region) return [Math.round(x), Math.round(y)];
      return null;`), { timeoutMs: 15000, what: 'the drag region after the boot screen' });
    const start = await geometry(id);
    await xdotool('mousemove', start.x + point[0], start.y + point[1]);
    await xdotool('mousedown', 1);
    await sleep(300);
    for (const [dx, dy] of [[30, 10], [80, 30], [120, 50]]) {
      await xdotool('mousemove', start.x + point[0] + dx, start.y + point[1] + dy);
      await sleep(100);
    }
    await xdotool('mouseup', 1);
    const moved = await until(async () => {
      const g = await geometry(id);
      return g.x !== start.x ? g : null;
    }, { what: 'the window to move' });
    assert.deepEqual([moved.x - start.x, moved.y - start.y], [120, 50]);
  });

  test('close from the page ends the program, its web processes and a running chat server', async () => {
    const tree = app.processTree().filter((pid) => pid !== app.driverPid);
    assert.ok(tree.length >= 2, 'program and web processes are running');
    const port = await freePort();
    assert.equal((await invoke(app.session, 'start_server', { port })).ok, true);
    await until(async () => (await invoke(app.session, 'get_server_status')).value.isRunning, { what: 'the server' });
    const client = new WebSocket(`ws://127.0.0.1:${port}/`);
    const clientClosed = new Promise((resolve) => client.addEventListener('close', resolve));
    await new Promise((resolve, reject) => {
      client.addEventListener('open', resolve);
      client.addEventListener('error', reject);
    });
    client.send('Наблюдатель');

    // Closed after the script has answered: the session ends with the window.
    await app.session.execute(
      'setTimeout(() => window.__NATIVE__.window.getCurrentWindow().close(), 50); return null;');
    await until(() => !isAlive(app.programPid), { timeoutMs: 5000, what: 'the program to exit' });
    await until(() => tree.every((pid) => !isAlive(pid)), { timeoutMs: 8000, what: 'the web processes to exit' });
    assert.deepEqual(await windowsTitled(kTitle), []);
    await clientClosed;
  });
});
