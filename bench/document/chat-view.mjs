// Chat view figures of the document benchmark: with a 2,000-message history,
// the first draw of the chat view (tab click → end of the frame that shows
// it), a received line → the end of the frame that shows it (the page is a
// client of a headless chat server on loopback; a second page sends), and a
// keystroke in the composer → the end of its frame. Run alone (after
// `npm run build` and building vortak7-chatd, see the README):
//   node bench/document/chat-view.mjs [--samples 15] [--dist dir]
// or from run.mjs, which calls measureChatView.
import path from 'node:path';
import { cpus, loadavg } from 'node:os';
import { existsSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { launchChromium, seedStorage, until } from '../../e2e/browser/harness.mjs';
import { startStaticServer } from '../../e2e/browser/static-server.mjs';
import { chatdAvailable, chatdPath, startChatd } from '../../e2e/lib/chatd.mjs';
import { median } from './trace-analysis.mjs';
import { printFrameFloors } from './frame-floor.mjs';

const ms = (v) => (Number.isFinite(v) ? `${v.toFixed(1)} ms` : 'n/a');
const line = (label, value) => console.log(`  ${label.padEnd(52)} ${value}`);
const summary = (values) => {
  const ok = values.filter(Number.isFinite);
  return ok.length ? `median ${ms(median(ok))}, worst ${ms(Math.max(...ok))} (${ok.length} samples)` : 'n/a';
};

// 2,000 lines by four authors over the last ten days, 20 to 400 characters.
export function chatHistory(count = 2000, now = Date.now()) {
  const authors = ['Аня', 'Борис', 'Вера', 'Гоша'];
  return Array.from({ length: count }, (_, i) => ({
    id: `msg_${now}_${i.toString(36)}`,
    author: authors[i % authors.length],
    text: `Сообщение ${i}: ` + 'тактическая сводка '.repeat(1 + ((i * 7) % 20)),
    timestamp: new Date(now - (count - i) * 7 * 60_000).toISOString(),
    type: 'message',
  }));
}

function installChatProbes() {
  const now = () => performance.now();
  const frameEnd = () =>
    new Promise((resolve) =>
      requestAnimationFrame(() => {
        const ch = new MessageChannel();
        ch.port1.onmessage = () => resolve(now());
        ch.port2.postMessage(null);
      }),
    );
  const probes = { frameEnd, arrivals: [] };
  // When each received frame reached the page, before the document's handler ran.
  const setter = Object.getOwnPropertyDescriptor(WebSocket.prototype, 'onmessage').set;
  Object.defineProperty(WebSocket.prototype, 'onmessage', {
    set(handler) {
      setter.call(this, (event) => {
        probes.arrivals.push({ at: now(), data: event.data });
        return handler(event);
      });
    },
  });
  probes.click = async (selector, test) => {
    const t0 = now();
    document.querySelector(selector).click();
    while (!test()) await new Promise((r) => setTimeout(r, 0));
    return (await frameEnd()) - t0;
  };
  // The frame end after a line with this text shows in the history.
  probes.shown = (text) =>
    new Promise((resolve) => {
      const has = () => [...document.querySelectorAll('.chat-msg-text')].some((e) => e.textContent === text);
      const observer = new MutationObserver(() => {
        if (has()) {
          observer.disconnect();
          frameEnd().then(resolve);
        }
      });
      observer.observe(document.querySelector('.chat-messages'), { childList: true, subtree: true });
    });
  window.__chat = probes;
}

export async function measureChatView({ browser, serverUrl, samples = 15, viewport = { width: 1400, height: 900 } }) {
  console.log('\n(e) chat view: 2,000 stored messages; input or arrival → end of the next frame showing it')
  console.log(`  machine: load average ${loadavg().map((l) => l.toFixed(2)).join(' ')} on ${cpus().length} cores`);
  if (!chatdAvailable()) {
    console.log(`  skipped: ${chatdPath} is not built`);
    return;
  }
  const chatd = await startChatd({ allowOrigins: [new URL(serverUrl).origin] });
  const context = await browser.newContext({ viewport, locale: 'ru-RU' });
  const peerContext = await browser.newContext({ viewport, locale: 'ru-RU' });
  try {
    await context.addInitScript(installChatProbes);
    const page = await context.newPage();
    const history = chatHistory();
    await seedStorage(page, serverUrl, {
      vortak7_tasks: '[]',
      vortak7_username: 'Аня',
      vortak7_chat_messages: JSON.stringify(history),
      vortak7_network_mode: 'client',
      vortak7_server_ip: '127.0.0.1',
      vortak7_server_port: String(chatd.port),
    });
    await page.goto(serverUrl + '/');
    await until(() => page.evaluate(() => !document.getElementById('boot')), { timeout: 60_000, what: 'the boot screen to go' });

    const firstDraw = [];
    for (let i = 0; i < Math.min(samples, 7); i++) {
      // Drawn when the newest message is on show (the list opens at its end).
      firstDraw.push(
        await page.evaluate((last) =>
          window.__chat.click('.nav-tab[data-view="chat"]', () =>
            [...document.querySelectorAll('#view-chat .chat-msg-text')].some((e) => e.textContent === last),
          ),
          history.at(-1).text,
        ),
      );
      await page.locator('.nav-tab[data-view="matrix"]').click();
      await page.waitForTimeout(400);
    }
    line('first draw of the chat view (goal ≤ 200 ms)', summary(firstDraw));

    await page.locator('.nav-tab[data-view="settings"]').click();
    await page.getByRole('button', { name: '📡 ПОДКЛЮЧИТЬСЯ' }).click();
    await page.getByRole('button', { name: '✕ ОТКЛЮЧИТЬСЯ' }).waitFor({ timeout: 30_000 });
    await page.locator('.nav-tab[data-view="chat"]').click();
    await page.waitForTimeout(1000);

    const peer = await peerContext.newPage();
    // A plain file of the same origin: the peer is a bare socket, not a second document competing for the cores.
    await peer.goto(serverUrl + '/favicon.svg');
    await peer.evaluate(
      (port) =>
        new Promise((resolve, reject) => {
          window.__ws = new WebSocket(`ws://127.0.0.1:${port}`);
          window.__ws.onopen = () => {
            window.__ws.send('Борис');
            resolve();
          };
          window.__ws.onerror = reject;
        }),
      chatd.port,
    );
    const received = [];
    for (let i = 0; i < samples; i++) {
      const text = `замер ${i} ${Date.now()}`;
      const shown = page.evaluate((t) => window.__chat.shown(t), text);
      await peer.evaluate(
        (t) => window.__ws.send(JSON.stringify({ type: 'chat', author: 'Борис', text: t, timestamp: new Date().toISOString() })),
        text,
      );
      const painted = await shown;
      const arrival = await page.evaluate((t) => window.__chat.arrivals.findLast((a) => a.data.includes(t))?.at, text);
      received.push(painted - arrival);
      await page.waitForTimeout(300);
    }
    line('received line → its painted frame (goal ≤ 16 ms median)', summary(received));
    await printFrameFloors(page, line);

    // Typing: each keystroke's event → the end of the frame showing it.
    await page.locator('.chat-input').click();
    const typing = [];
    for (let i = 0; i < samples; i++) {
      // The listener is in place before the key goes.
      await page.evaluate(() => {
        window.__chat.typed = new Promise((resolve) => {
          const area = document.querySelector('.chat-input');
          area.addEventListener('input', (e) => window.__chat.frameEnd().then((end) => resolve(end - e.timeStamp)), { once: true });
        });
      });
      await page.keyboard.type('ж');
      typing.push(await page.evaluate(() => window.__chat.typed));
      await page.waitForTimeout(100);
    }
    line('composer keystroke → its frame, history of 2,000', summary(typing));
  } finally {
    await context.close().catch(() => {});
    await peerContext.close().catch(() => {});
    await chatd.stop();
  }
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const { values } = parseArgs({ options: { samples: { type: 'string', default: '15' }, dist: { type: 'string' } } });
  const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
  const dist = path.resolve(values.dist ?? path.join(repoRoot, 'dist'));
  if (!existsSync(path.join(dist, 'index.html'))) {
    console.error(`no built document in ${dist}: run "npm run build" first`);
    process.exit(2);
  }
  const server = await startStaticServer({ root: dist });
  const browser = await launchChromium();
  try {
    console.log(`Chat view benchmark, Chromium ${browser.version()} headless`);
    await measureChatView({ browser, serverUrl: server.url, samples: Number(values.samples) });
  } finally {
    await browser.close();
    await server.close();
  }
}
