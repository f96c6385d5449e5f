// A minimal static file server for the built document, loopback only.
// Paths that name no file get the page itself, the way the desktop shell answers
// unknown paths, so client-side routes and reloads behave as they do there.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const contentTypes = new Map([
  ['.html', 'text/html; charset=utf-8'],
  ['.js', 'text/javascript; charset=utf-8'],
  ['.mjs', 'text/javascript; charset=utf-8'],
  ['.css', 'text/css; charset=utf-8'],
  ['.svg', 'image/svg+xml'],
  ['.json', 'application/json'],
  ['.woff2', 'font/woff2'],
  ['.woff', 'font/woff'],
  ['.ttf', 'font/ttf'],
  ['.png', 'image/png'],
  ['.ico', 'image/x-icon'],
  ['.txt', 'text/plain; charset=utf-8'],
  ['.map', 'application/json'],
]);

export function contentTypeOf(file) {
  return contentTypes.get(path.extname(file).toLowerCase()) ?? 'application/octet-stream';
}

// Maps a request path to a file under root, or null when the path must not be
// served at all (it escapes the root or is not a well-formed path).
export function resolveUnderRoot(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  if (decoded.includes('\0')) return null;
  const absoluteRoot = path.resolve(root);
  const candidate = path.resolve(absoluteRoot, '.' + path.posix.normalize('/' + decoded));
  const inside = candidate === absoluteRoot || candidate.startsWith(absoluteRoot + path.sep);
  // normalize('/' + p) already clamps "..", so this only guards odd platforms.
  return inside ? candidate : null;
}

async function isFile(file) {
  try {
    return (await stat(file)).isFile();
  } catch {
    return false;
  }
}

async function answer(root, req, res) {
  if (req.method !== 'GET' && req.method !== 'HEAD') {
    res.writeHead(405, { allow: 'GET, HEAD' }).end();
    return;
  }
  const urlPath = new URL(req.url ?? '/', 'http://127.0.0.1').pathname;
  const file = resolveUnderRoot(root, urlPath);
  if (file === null) {
    res.writeHead(400, { 'content-type': 'text/plain; charset=utf-8' }).end('bad path\n');
    return;
  }
  const chosen = (await isFile(file)) ? file : path.join(path.resolve(root), 'index.html');
  let body;
  try {
    body = await readFile(chosen);
  } catch (err) {
    res.writeHead(500, { 'content-type': 'text/plain; charset=utf-8' }).end(String(err) + '\n');
    return;
  }
  res.writeHead(200, {
    'content-type': contentTypeOf(chosen),
    'content-length': body.length,
    'cache-control': 'no-store',
  });
  res.end(req.method === 'HEAD' ? undefined : body);
}

// Starts serving root on 127.0.0.1; resolves to { url, close }.
export function startStaticServer({ root, port = 0 } = {}) {
  const server = createServer((req, res) => {
    answer(root, req, res).catch((err) => {
      if (!res.headersSent) res.writeHead(500);
      res.end(String(err));
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      const { port: actual } = server.address();
      resolve({
        url: `http://127.0.0.1:${actual}`,
        close: () =>
          new Promise((done) => {
            server.closeAllConnections();
            server.close(() => done());
          }),
      });
    });
  });
}

// `node static-server.mjs <root> [port]`: prints "SERVING <url>" and serves
// until it gets SIGTERM or SIGINT.
if (process.argv[1] && fileURLToPath(import.meta.url) === path.resolve(process.argv[1])) {
  const root = process.argv[2];
  if (!root) {
    console.error('usage: node static-server.mjs <root> [port]');
    process.exit(2);
  }
  const { url, close } = await startStaticServer({ root, port: Number(process.argv[3] ?? 0) });
  console.log(`SERVING ${url}`);
  const stop = () => close().then(() => process.exit(0));
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
}
