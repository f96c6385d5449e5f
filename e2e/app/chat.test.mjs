// Two real programs, each with its own data directory, chat over loopback:
// the first hosts on a free port, the second connects to 127.0.0.1 on it;
// lines typed in each appear in the other and both names are among each
// one's participants; when the host leaves server mode the client shows it
// disconnected, and after switching to offline it stops trying.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';

import { freePort, invoke, launch, until, waitForDocument } from './lib/harness.mjs';

const BOOT_MS = 6000;

// Puts entries into storage and starts the document again, so it starts from them.
async function restartWith(session, entries) {
  await session.execute(
    `for (const [k, v] of arguments[0]) localStorage.setItem(k, v); location.reload(); return null;`,
    Object.entries(entries),
  );
  await sleep(500);
  await waitForDocument(session);
  await until(() => session.execute("return !document.getElementById('boot');"), {
    timeoutMs: BOOT_MS + 20_000,
    what: 'the boot screen to go',
  });
}

const clickTab = (session, view) =>
  session.execute(`document.querySelector('.nav-tab[data-view="' + arguments[0] + '"]').click(); return null;`, view);

const clickText = (session, text) =>
  session.execute(
    `const el = [...document.querySelectorAll('button')].find((b) => b.textContent.trim().startsWith(arguments[0]));
     if (!el) return false; el.click(); return true;`,
    text,
  );

const hasButton = (session, text) =>
  session.execute(`return [...document.querySelectorAll('button')].some((b) => b.textContent.trim().startsWith(arguments[0]));`, text);

// Types into the composer the way React sees typing, then sends with Enter.
const send = (session, text) =>
  session.execute(
    `const area = document.querySelector('.chat-input');
     const set = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set;
     set.call(area, arguments[0]);
     area.dispatchEvent(new Event('input', { bubbles: true }));
     area.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
     return null;`,
    text,
  );

const texts = (session) => session.execute(`return [...document.querySelectorAll('.chat-msg-text')].map((e) => e.textContent);`);
const participants = (session) =>
  session.execute(`return [...document.querySelectorAll('.chat-participant-label')].map((e) => e.textContent);`);

describe('LAN chat between two programs', { timeout: 300_000 }, () => {
  let host, guest, port;

  before(async () => {
    host = await launch();
    guest = await launch();
    await waitForDocument(host.session);
    await waitForDocument(guest.session);
    // The program binds the port itself; a port taken in between by someone
    // else shows as a server that never runs, and another port is tried.
    for (let attempt = 0; attempt < 5 && !port; attempt++) {
      const candidate = await freePort();
      await restartWith(host.session, {
        vortak7_username: 'Хост',
        vortak7_tasks: '[]',
        vortak7_network_mode: 'server',
        vortak7_server_port: String(candidate),
      });
      const running = await until(
        async () => {
          const s = await invoke(host.session, 'get_server_status', null);
          return s.ok && s.value.isRunning && s.value.port === candidate;
        },
        { timeoutMs: 10_000, what: 'the host server' },
      ).catch(() => false);
      if (running) port = candidate;
      else await invoke(host.session, 'stop_server', null);
    }
    assert.ok(port, 'the host server runs');
    await restartWith(guest.session, {
      vortak7_username: 'Гость',
      vortak7_tasks: '[]',
      vortak7_network_mode: 'client',
      vortak7_server_ip: '127.0.0.1',
      vortak7_server_port: String(port),
    });
    // Counts the page's sockets, to see whether it still tries to connect.
    await guest.session.execute(
      `const Native = WebSocket; window.__sockets = 0;
       window.WebSocket = class extends Native { constructor(...a) { super(...a); window.__sockets++; } };
       return null;`,
    );
  });

  after(async () => {
    await guest?.close();
    await host?.close();
  });

  test('lines typed in each appear in the other; both names among each one\'s participants', async () => {
    await clickTab(guest.session, 'settings');
    assert.ok(await clickText(guest.session, '📡 ПОДКЛЮЧИТЬСЯ'));
    await until(() => hasButton(guest.session, '✕ ОТКЛЮЧИТЬСЯ'), { timeoutMs: 20_000, what: 'the guest to connect' });

    await clickTab(host.session, 'chat');
    await clickTab(guest.session, 'chat');
    await send(host.session, 'Привет от хоста');
    await until(async () => (await texts(guest.session)).includes('Привет от хоста'), { timeoutMs: 20_000, what: 'the host\'s line at the guest' });
    await send(guest.session, 'Гость на связи');
    await until(async () => (await texts(host.session)).includes('Гость на связи'), { timeoutMs: 20_000, what: 'the guest\'s line at the host' });

    for (const app of [host, guest]) {
      const names = await until(async () => {
        const n = await participants(app.session);
        return n.includes('Хост') && n.includes('Гость') && n;
      }, { timeoutMs: 20_000, what: 'both names' });
      assert.deepEqual(names, ['Гость', 'Хост']);
    }
  });

  test('the host leaves server mode: the guest shows it disconnected and stops trying once offline', async () => {
    await clickTab(host.session, 'settings');
    assert.ok(await clickText(host.session, '🔴 ОФФЛАЙН'));
    await until(async () => {
      const s = await invoke(host.session, 'get_server_status', null);
      return s.ok && !s.value.isRunning;
    }, { timeoutMs: 20_000, what: 'the host server to stop' });

    await clickTab(guest.session, 'settings');
    await until(() => hasButton(guest.session, '📡 ПОДКЛЮЧИТЬСЯ'), { timeoutMs: 20_000, what: 'the guest to show it disconnected' });
    const status = await guest.session.execute(`return document.querySelector('.settings-status').textContent;`);
    assert.equal(status, `НЕ ПОДКЛЮЧЁН • 127.0.0.1:${port}`);
    // It retries every 5 s while in client mode...
    const before = await guest.session.execute('return window.__sockets;');
    await until(async () => (await guest.session.execute('return window.__sockets;')) > before, { timeoutMs: 20_000, what: 'a retry' });

    assert.ok(await clickText(guest.session, '🔴 ОФФЛАЙН'));
    const atOffline = await guest.session.execute('return window.__sockets;');
    // ...and not after offline: two retry periods pass without a new socket.
    await sleep(11_000);
    assert.equal(await guest.session.execute('return window.__sockets;'), atOffline);
  });
});
