// __NATIVE__ from the page to the commands and back: answers, refusals,
// events, and the chat server a command starts.
import assert from 'node:assert/strict';
import { createServer as createHttpServer } from 'node:http';
import { createServer } from 'node:net';
import { after, before, describe, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';

import { freePort, invoke, launch, until, waitForDocument } from './lib/harness.mjs';

const kStopped = { isRunning: false, port: 8765, user_count: 0, users: [] };

const status = async (session) => (await invoke(session, 'get_server_status')).value;

// The "server_log" payloads the page's listener has heard so far.
const heard = (session) => session.execute('return window.__heard.slice();');

describe('the bridge', { timeout: 120000 }, () => {
  let app;
  before(async () => {
    app = await launch();
    await waitForDocument(app.session);
    // The document polls get_server_status and may start its own server
    // (restored network mode): a fresh data directory keeps it offline.
    await app.session.execute(`
      window.__heard = [];
      window.__unlisten = window.__NATIVE__.event.listen('server_log', (e) => window.__heard.push(e.payload));
      return null;`);
  });
  after(async () => {
    assert.deepEqual((await app?.close()) ?? [], []);
  });

  test('each command answers; its error text rejects as a plain string', async () => {
    const port = await freePort();
    const steps = [
      // command, args, expected settlement
      ['get_server_status', undefined, { ok: true, value: kStopped }],
      ['connect_client', { ip: '10.0.0.5', port: 8765, name: 'Оператор' }, { ok: true, value: 'Подключение к 10.0.0.5:8765' }],
      ['connect_client', { ip: '', port: 8765, name: 'x' }, { ok: true, value: 'Подключение к :8765' }],
      ['send_message', { msg: '{"type":"chat","text":"привет"}' }, { ok: true, value: 'Отправлено' }],
      ['disconnect_client', undefined, { ok: true, value: 'Отключено' }],
      ['stop_server', undefined, { ok: false, type: 'string', isError: false, reason: 'Сервер не запущен' }],
      // Answered after the bind, with the port it listens on.
      ['start_server', { port }, { ok: true, value: { port, message: `Сервер запущен на порту ${port}` } }],
    ];
    for (const [command, args, expected] of steps)
      assert.deepEqual(await invoke(app.session, command, args), expected, command);

    assert.deepEqual(await status(app.session), { isRunning: true, port, user_count: 0, users: [] });
    const running = [
      ['start_server', { port }, { ok: false, type: 'string', isError: false, reason: 'Сервер уже запущен' }],
      ['stop_server', undefined, { ok: true, value: 'Сервер остановлен' }],
      ['stop_server', undefined, { ok: false, type: 'string', isError: false, reason: 'Сервер не запущен' }],
    ];
    for (const [command, args, expected] of running)
      assert.deepEqual(await invoke(app.session, command, args), expected, command);
    assert.deepEqual(await status(app.session), { ...kStopped, port });
  });

  test('unknown commands and undecodable arguments are refused with a plain string, changing nothing', async () => {
    const before = await status(app.session);
    const refused = [
      ['Start_Server', { port: 9000 }],
      ['start_server ', { port: 9000 }],
      ['no_such_command', {}],
      ['start_server', { port: 70000 }],
      ['start_server', { port: -1 }],
      ['start_server', { port: '9000' }],
      ['start_server', { port: 9000.5 }],
      ['start_server', {}],
      ['start_server', undefined],
      ['connect_client', { ip: 5, port: 8765, name: 'x' }],
      ['connect_client', { ip: '10.0.0.5', port: 8765 }],
      ['send_message', { msg: null }],
    ];
    for (const [command, args] of refused) {
      const got = await invoke(app.session, command, args);
      assert.equal(got.ok, false, `${command} ${JSON.stringify(args)} must be refused`);
      assert.equal(got.type, 'string', `${command}: rejection is a plain string`);
      assert.ok(got.reason.length > 0, `${command}: rejection has a text`);
    }
    await sleep(300);  // a command that slipped through would have bound by now
    assert.deepEqual(await status(app.session), before);
  });

  test('"server_log" events reach the page\'s listeners until they unlisten', async () => {
    await app.session.execute('window.__heard.length = 0; return null;');
    await invoke(app.session, 'connect_client', { ip: '10.0.0.5', port: 8765, name: 'x' });
    await invoke(app.session, 'send_message', { msg: 'строка\nвторая' });
    const expected = [
      { level: 'info', message: 'Попытка подключения к 10.0.0.5:8765' },
      // Control characters reach the log escaped, so no text can forge a line.
      { level: 'info', message: 'Отправка сообщения: строка\\nвторая' },
    ];
    await until(async () => (await heard(app.session)).length >= 2, { what: 'two events' });
    assert.deepEqual(await heard(app.session), expected);

    // An error line: the port is taken by someone else.
    const blocker = createServer();
    await new Promise((resolve) => blocker.listen(0, '0.0.0.0', resolve));
    try {
      await app.session.execute('window.__heard.length = 0; return null;');
      const { port } = blocker.address();
      // The start answers once the bind has failed, with the reason in words.
      const refused = await invoke(app.session, 'start_server', { port });
      assert.equal(refused.ok, false);
      assert.match(refused.reason, /^Ошибка запуска сервера: ./);
      const [line] = await until(async () => {
        const h = await heard(app.session);
        return h.length ? h : null;
      }, { what: 'the bind failure' });
      assert.equal(line.level, 'error');
      assert.match(line.message, /^Ошибка запуска сервера: ./);
      assert.equal((await status(app.session)).isRunning, false);
    } finally {
      blocker.close();
    }

    await app.session.execute('window.__unlisten(); window.__heard.length = 0; return null;');
    await invoke(app.session, 'disconnect_client');
    await sleep(300);
    assert.deepEqual(await heard(app.session), []);
    await app.session.execute(`
      window.__unlisten = window.__NATIVE__.event.listen('server_log', (e) => window.__heard.push(e.payload));
      return null;`);
  });

  test('a server started from the page greets a WebSocket client on loopback', async () => {
    const port = await freePort();
    assert.equal((await invoke(app.session, 'start_server', { port })).ok, true);
    await until(async () => (await status(app.session)).isRunning, { what: 'the server to bind' });
    await app.session.execute('window.__heard.length = 0; return null;');

    const socket = new WebSocket(`ws://127.0.0.1:${port}/`);
    const received = [];
    const closed = new Promise((resolve) => socket.addEventListener('close', resolve));
    socket.addEventListener('message', (e) => received.push(JSON.parse(e.data)));
    await new Promise((resolve, reject) => {
      socket.addEventListener('open', resolve);
      socket.addEventListener('error', reject);
    });
    socket.send('Тестер');
    await until(() => received.some((m) => m.type === 'users_list'), { what: 'the roster' });
    assert.ok(received.some((m) => m.type === 'user_joined' && m.name === 'Тестер'), JSON.stringify(received));
    assert.deepEqual(received.find((m) => m.type === 'users_list').users, ['Тестер']);
    assert.deepEqual((await status(app.session)).users, ['Тестер']);
    await until(async () => (await heard(app.session)).some((l) => l.message.startsWith('Подключился: Тестер (127.0.0.1:')),
      { what: 'the join in the page\'s log' });

    assert.equal((await invoke(app.session, 'stop_server')).ok, true);
    await closed;
  });

  test('a page of another origin in the view can neither call the program nor hear it', async () => {
    const port = await freePort();
    assert.equal((await invoke(app.session, 'start_server', { port })).ok, true);
    await until(async () => (await status(app.session)).isRunning, { what: 'the server to bind' });

    const foreign = createHttpServer((req, res) => {
      res.setHeader('content-type', 'text/html');
      res.end('<!doctype html><title>elsewhere</title><p>elsewhere</p>');
    });
    await new Promise((resolve) => foreign.listen(0, '127.0.0.1', resolve));
    try {
      await app.session.navigate(`http://127.0.0.1:${foreign.address().port}/`);
      await until(() => app.session.execute('return document.title === "elsewhere";'), { what: 'the other page' });
      for (const [command, args] of [['get_server_status'], ['stop_server'], ['connect_client', { ip: 'a', port: 1, name: 'b' }]]) {
        const got = await invoke(app.session, command, args);
        assert.equal(got.ok, false, `${command} from another origin`);
        assert.equal(got.type, 'string');
      }
      const moved = await app.session.execute(
        `return window.__NATIVE__.window.getCurrentWindow().maximize().then(() => 'done', (e) => typeof e);`);
      assert.equal(moved, 'string');

      await app.session.execute(`
        window.__heard = [];
        window.__NATIVE__.event.listen('server_log', (e) => window.__heard.push(e.payload));
        return null;`);
      const socket = new WebSocket(`ws://127.0.0.1:${port}/`);
      const closed = new Promise((resolve) => socket.addEventListener('close', resolve));
      await new Promise((resolve) => socket.addEventListener('open', resolve));
      socket.send('Чужой');
      await new Promise((resolve) => socket.addEventListener('message', resolve));
      await sleep(500);
      assert.deepEqual(await heard(app.session), []);
      socket.close();
      await closed;
    } finally {
      foreign.close();
      await app.session.navigate('vortak://localhost/index.html');
      await waitForDocument(app.session);
    }
    // Back on the program's own page, everything answers again; the server
    // kept running all along.
    assert.deepEqual(await invoke(app.session, 'stop_server'), { ok: true, value: 'Сервер остановлен' });
  });
});
