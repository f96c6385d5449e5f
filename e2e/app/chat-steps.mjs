// Steps shared by the two-program chat test and its benchmark: seeding a
// program's storage, clicking through the document, typing a line, and
// starting a host on a free port with a guest connected to it.
import assert from 'node:assert/strict';

import { freePort, invoke, until, waitForDocument } from './lib/harness.mjs';
import { reloadWith } from './lib/page.mjs';

const BOOT_MS = 6000;

// Puts entries into storage and starts the document again, so it starts from them.
export async function restartWith(session, entries) {
  await reloadWith(session, entries);
  await until(() => session.execute("return !document.getElementById('boot');"), {
    timeoutMs: BOOT_MS + 20_000,
    what: 'the boot screen to go',
  });
}

export const clickTab = (session, view) =>
  session.execute(`document.querySelector('.nav-tab[data-view="' + arguments[0] + '"]').click(); return null;`, view);

export const clickText = (session, text) =>
  session.execute(
    `const el = [...document.querySelectorAll('button')].find((b) => b.textContent.trim().startsWith(arguments[0]));
     if (!el) return false; el.click(); return true;`,
    text,
  );

export const hasButton = (session, text) =>
  session.execute(`return [...document.querySelectorAll('button')].some((b) => b.textContent.trim().startsWith(arguments[0]));`, text);

// The page-side form of typing a line into the composer the way React sees
// typing, then sending it with Enter (a function body taking the text).
export const typeAndSendSource = `
  const area = document.querySelector('.chat-input');
  const set = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set;
  set.call(area, text);
  area.dispatchEvent(new Event('input', { bubbles: true }));
  area.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));`;

export const send = (session, text) => session.execute(`const text = arguments[0]; ${typeAndSendSource} return null;`, text);

export const texts = (session) => session.execute(`return [...document.querySelectorAll('.chat-msg-text')].map((e) => e.textContent);`);
export const participants = (session) =>
  session.execute(`return [...document.querySelectorAll('.chat-participant-label')].map((e) => e.textContent);`);

/**
 * Seeds the host with server mode on a free port (another port when that one
 * was taken meanwhile: the program binds it itself) and the guest with client
 * mode on 127.0.0.1 at it; returns the port. `extra` goes into both stores.
 */
export async function hostAndGuest(host, guest, extra = {}) {
  await waitForDocument(host.session);
  await waitForDocument(guest.session);
  let port;
  for (let attempt = 0; attempt < 5 && !port; attempt++) {
    const candidate = await freePort();
    await restartWith(host.session, {
      vortak7_username: 'Хост',
      vortak7_tasks: '[]',
      vortak7_network_mode: 'server',
      vortak7_server_port: String(candidate),
      ...extra,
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
    ...extra,
  });
  return port;
}

// Connects the guest from its settings view.
export async function connectGuest(guest) {
  await clickTab(guest.session, 'settings');
  assert.ok(await clickText(guest.session, '📡 ПОДКЛЮЧИТЬСЯ'));
  await until(() => hasButton(guest.session, '✕ ОТКЛЮЧИТЬСЯ'), { timeoutMs: 20_000, what: 'the guest to connect' });
}
