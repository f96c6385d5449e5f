// A relay server for the chat protocol written the way a Node developer
// would write it with `ws`: the yardstick that the benchmark holds the C++
// server against. It does the same work per message (validate, log, rewrite
// the author, send to every other named client) and nothing more.
//
//   node server.mjs --port 18765 [--host 127.0.0.1]
import { parseArgs } from 'node:util';
import { WebSocket, WebSocketServer } from 'ws';

const { values } = parseArgs({
  options: {
    port: { type: 'string', default: '8765' },
    host: { type: 'string', default: '127.0.0.1' },
  },
});
const host = values.host;
const port = Number.parseInt(values.port, 10);

const log = (text) => console.log(`[INFO] ${text}`);

/** Named connections and their greeted names, in join order. */
const roster = new Map();

const userNames = () => [...roster.values()];

function send(ws, message) {
  if (ws.readyState === WebSocket.OPEN) ws.send(JSON.stringify(message));
}

function broadcast(from, message) {
  const text = JSON.stringify(message);
  for (const peer of roster.keys()) {
    if (peer !== from && peer.readyState === WebSocket.OPEN) peer.send(text);
  }
}

/** The chat line in `text`, or null when the frame is not a valid chat message. */
function parseChat(text) {
  let value;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (value === null || typeof value !== 'object' || Array.isArray(value)) return null;
  if (value.type !== 'chat') return null;
  const { author, text: line, timestamp } = value;
  if (typeof author !== 'string' || typeof line !== 'string' || typeof timestamp !== 'string') {
    return null;
  }
  return { text: line, timestamp };
}

const server = new WebSocketServer({ host, port, maxPayload: 64 * 1024 * 1024 });

server.on('listening', () => log(`WebSocket сервер запущен на ${host}:${port}`));
server.on('error', (error) => {
  console.log(`[ERROR] Ошибка запуска сервера: ${error.message}`);
  process.exitCode = 1;
});

server.on('connection', (ws, request) => {
  const peer = `${request.socket.remoteAddress}:${request.socket.remotePort}`;
  let name = '';

  ws.on('message', (data, isBinary) => {
    if (isBinary) return;
    const text = data.toString('utf8');
    if (name === '') {
      if (text === '') return;
      name = text;
      roster.set(ws, name);
      log(`Подключился: ${name} (${peer})`);
      const users = userNames();
      send(ws, { type: 'user_joined', name, users });
      log(`Всего подключений: ${users.length}`);
      send(ws, { type: 'users_list', users });
      return;
    }
    const chat = parseChat(text);
    if (chat === null) return;
    log(`Сообщение от ${name}: ${chat.text}`);
    broadcast(ws, { type: 'chat', author: name, text: chat.text, timestamp: chat.timestamp });
  });

  ws.on('close', () => {
    if (name === '') return;
    roster.delete(ws);
    log(`Отключился: ${name} (${peer})`);
    broadcast(ws, { type: 'user_left', name, users: userNames() });
  });

  // A broken connection also ends in 'close'; the event only needs a listener.
  ws.on('error', () => {});
});

for (const signal of ['SIGINT', 'SIGTERM']) {
  process.on(signal, () => process.exit(0));
}
