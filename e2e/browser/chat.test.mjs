// Two pages as two clients of one headless chat server (loopback): lines go
// both ways and each sees the other among the participants; a disconnect
// stops reconnecting; offline cancels a pending reconnect; a flood of long
// received lines leaves the task list saveable. Without the shell the pages
// run the bridge in mock mode; the chat itself is the page's own WebSocket.
import { describe, before, after, it } from 'node:test';
import assert from 'node:assert/strict';
import { launchChromium, serveDocument, openRecordedPage, seedStorage, until } from './harness.mjs';
import { chatdAvailable, chatdPath, startChatd } from '../lib/chatd.mjs';

const required = process.env.VORTAK_REQUIRE_CHATD === '1';
const skip = !chatdAvailable() && !required ? `${chatdPath} is not built` : false;

async function openClient(browser, baseUrl, port, name, extra = {}) {
  const client = await openRecordedPage(browser, { clock: {} });
  await seedStorage(client.page, baseUrl, {
    vortak7_username: name,
    vortak7_network_mode: 'client',
    vortak7_server_ip: '127.0.0.1',
    vortak7_server_port: String(port),
    // No due tasks: the reminder dialog would cover the page.
    vortak7_tasks: '[]',
    ...extra,
  });
  await client.page.goto(baseUrl + '/');
  await until(() => client.page.evaluate(() => document.getElementById('boot') !== null), { what: 'the boot screen' });
  await client.page.clock.fastForward(7000);
  await until(() => client.page.evaluate(() => document.getElementById('boot') === null), { what: 'the boot screen to go' });
  return client;
}

const tab = (page, view) => page.locator(`.nav-tab[data-view="${view}"]`).click();
const logged = (record, text) => record.console.filter((m) => m.text.startsWith(text)).length;

async function connect(client) {
  await tab(client.page, 'settings');
  await client.page.getByRole('button', { name: '📡 ПОДКЛЮЧИТЬСЯ' }).click();
  await client.page.getByRole('button', { name: '✕ ОТКЛЮЧИТЬСЯ' }).waitFor({ timeout: 30_000 });
}

async function say(page, text) {
  await tab(page, 'chat');
  await page.getByPlaceholder(/Введите сообщение/).fill(text);
  await page.keyboard.press('Enter');
}

const shownTexts = (page) => page.evaluate(() => [...document.querySelectorAll('.chat-msg-text')].map((e) => e.textContent));
const participantNames = (page) =>
  page.evaluate(() => [...document.querySelectorAll('.chat-participant-label')].map((e) => e.textContent));

describe('LAN chat between two pages', { skip }, () => {
  let browser, server, chatd, anya, boris;

  before(async () => {
    server = await serveDocument();
    chatd = await startChatd({ allowOrigins: [new URL(server.url).origin] });
    browser = await launchChromium();
    anya = await openClient(browser, server.url, chatd.port, 'Аня');
    boris = await openClient(browser, server.url, chatd.port, 'Борис', {
      // A task list of 3.5 million characters: with an unbounded chat history
      // beside it, the next task save would no longer fit.
      vortak7_tasks: JSON.stringify(
        Array.from({ length: 700 }, (_, i) => ({
          id: `big_${i}`,
          title: `Задача ${i}`,
          description: 'д'.repeat(5000),
          priority: 'low',
          status: 'backlog',
          quadrant: 'q2',
          completed: false,
          createdAt: '2026-01-01T00:00:00.000Z',
        })),
      ),
    });
  });

  after(async () => {
    await browser?.close();
    await chatd?.stop();
    await server?.close();
  });

  it('lines go both ways and each page sees both names among the participants', async () => {
    await connect(anya);
    await connect(boris);
    await say(anya.page, 'Привет от Ани');
    await tab(boris.page, 'chat');
    await until(async () => (await shownTexts(boris.page)).includes('Привет от Ани'), { what: 'Аня\'s line at Борис' });
    await say(boris.page, 'И тебе привет');
    await until(async () => (await shownTexts(anya.page)).includes('И тебе привет'), { what: 'Борис\'s line at Аня' });

    for (const page of [anya.page, boris.page]) {
      const names = await until(async () => {
        const n = await participantNames(page);
        return n.includes('Аня') && n.includes('Борис') && n;
      }, { what: 'both names among the participants' });
      assert.deepEqual(names, ['Аня', 'Борис']);
    }
    // The received line is someone else's: left side, with its author.
    const other = boris.page.locator('.chat-msg:not(.own)', { hasText: 'Привет от Ани' });
    assert.equal(await other.locator('.chat-msg-author').textContent(), 'Аня');
    assert.deepEqual([...anya.record.pageErrors, ...boris.record.pageErrors], []);
  });

  it('a flood of long received lines is bounded and the task list still saves', async () => {
    const count = 400;
    const length = 6000;
    // Аня's page opens a raw socket of its own, as a hostile peer would.
    await anya.page.evaluate(
      ({ port, count, length }) =>
        new Promise((resolve, reject) => {
          const ws = new WebSocket(`ws://127.0.0.1:${port}`);
          ws.onerror = reject;
          ws.onopen = () => {
            ws.send('Флудер');
            const text = 'ф'.repeat(length);
            for (let i = 0; i < count; i++)
              ws.send(JSON.stringify({ type: 'chat', author: 'x', text: `${i} ${text}`, timestamp: new Date().toISOString() }));
            ws.close();
            resolve();
          };
        }),
      { port: chatd.port, count, length },
    );
    const stored = await until(
      async () => {
        const s = await boris.page.evaluate(() => {
          const raw = localStorage.getItem('vortak7_chat_messages') ?? '[]';
          const list = JSON.parse(raw);
          return { chars: raw.length, count: list.length, last: list.at(-1)?.text ?? '', longest: Math.max(...list.map((m) => m.text.length)) };
        });
        return s.last.startsWith(`${count - 1} `) && s;
      },
      { timeout: 120_000, what: 'the last flooded line in Борис\'s stored history' },
    ).catch((error) => {
      throw new Error(`${error.message}\nserver output:\n${chatd.output().slice(-2000)}`);
    });
    assert.ok(stored.chars <= 1_000_000, `stored history of ${stored.chars} characters`);
    assert.ok(stored.count <= 2000);
    assert.equal(stored.longest, 4000);
    assert.ok(stored.last.endsWith('…'));
    await until(() => boris.page.getByRole('note').isVisible(), { what: 'the let-go notice' });

    await tab(boris.page, 'matrix');
    await boris.page.locator('.task-card .tc-check').first().click();
    const saved = await until(
      () => boris.page.evaluate(() => JSON.parse(localStorage.getItem('vortak7_tasks')).some((t) => t.completed)),
      { what: 'the task save' },
    );
    assert.ok(saved);
    assert.equal(await boris.page.locator('#sb-save-error').count(), 0);
  });

  it('after a disconnect no reconnect follows', async () => {
    await tab(anya.page, 'settings');
    await anya.page.getByRole('button', { name: '✕ ОТКЛЮЧИТЬСЯ' }).click();
    await anya.page.getByRole('button', { name: '📡 ПОДКЛЮЧИТЬСЯ' }).waitFor();
    const attempts = logged(anya.record, '[WS] Подключение к:');
    await anya.page.clock.runFor(30_000);
    assert.equal(logged(anya.record, '[WS] Попытка переподключения'), 0);
    assert.equal(logged(anya.record, '[WS] Подключение к:'), attempts);
  });

  it('when the server goes, the page retries every 5 s until it is switched offline', async () => {
    await tab(boris.page, 'settings');
    await chatd.stop();
    await boris.page.getByRole('button', { name: '📡 ПОДКЛЮЧИТЬСЯ' }).waitFor({ timeout: 30_000 });
    await boris.page.clock.runFor(5_000);
    await until(() => logged(boris.record, '[WS] Попытка переподключения') === 1, { what: 'the first retry' });
    await until(() => boris.page.getByText('⚠ Ошибка подключения к серверу').isVisible(), { what: 'the error box' });

    await boris.page.getByText('🔴 ОФФЛАЙН').click();
    await until(() => boris.page.getByText('ОФФЛАЙН • Локальный режим').isVisible(), { what: 'offline' });
    await boris.page.clock.runFor(30_000);
    assert.equal(logged(boris.record, '[WS] Попытка переподключения'), 1);
  });
});
