// Two real programs, each with its own data directory, chat over loopback:
// the first hosts on a free port, the second connects to 127.0.0.1 on it;
// lines typed in each appear in the other and both names are among each
// one's participants; when the host leaves server mode the client shows it
// disconnected, and after switching to offline it stops trying.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';

import { clickTab, clickText, connectGuest, hasButton, hostAndGuest, participants, send, texts } from './chat-steps.mjs';
import { invoke, launch, until } from './lib/harness.mjs';

describe('LAN chat between two programs', { timeout: 300_000 }, () => {
  let host, guest, port;

  before(async () => {
    host = await launch();
    guest = await launch();
    port = await hostAndGuest(host, guest);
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
    await connectGuest(guest);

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
