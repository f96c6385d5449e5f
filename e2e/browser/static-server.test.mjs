// The test server must answer like the desktop shell (unknown paths get the
// page) and must never hand out a file from outside its root.
import { describe, before, after, it } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, mkdir, writeFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { request } from 'node:http';
import { startStaticServer } from './static-server.mjs';

// A raw request, so paths like /../x reach the server unnormalised.
function get(url, rawPath) {
  const { hostname, port } = new URL(url);
  return new Promise((resolve, reject) => {
    const req = request({ hostname, port, path: rawPath, method: 'GET' }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, type: res.headers['content-type'], body: Buffer.concat(chunks).toString() }));
    });
    req.on('error', reject);
    req.end();
  });
}

describe('static server', () => {
  let dir, server;

  before(async () => {
    dir = await mkdtemp(path.join(tmpdir(), 'vortak-static-'));
    const root = path.join(dir, 'dist');
    await mkdir(path.join(root, 'assets'), { recursive: true });
    await writeFile(path.join(root, 'index.html'), 'PAGE');
    await writeFile(path.join(root, 'favicon.svg'), '<svg/>');
    await writeFile(path.join(root, 'assets', 'app.js'), 'SCRIPT');
    await writeFile(path.join(root, 'assets', 'app.css'), 'STYLE');
    await writeFile(path.join(root, 'assets', 'font.woff2'), 'FONT');
    await writeFile(path.join(dir, 'secret.txt'), 'SECRET');
    server = await startStaticServer({ root });
  });

  after(async () => {
    await server?.close();
    await rm(dir, { recursive: true, force: true });
  });

  const cases = [
    { path: '/', status: 200, type: /^text\/html/, body: 'PAGE' },
    { path: '/index.html', status: 200, type: /^text\/html/, body: 'PAGE' },
    { path: '/assets/app.js', status: 200, type: /^text\/javascript/, body: 'SCRIPT' },
    { path: '/assets/app.css?v=2', status: 200, type: /^text\/css/, body: 'STYLE' },
    { path: '/favicon.svg', status: 200, type: /^image\/svg\+xml$/, body: '<svg/>' },
    { path: '/assets/font.woff2', status: 200, type: /^font\/woff2$/, body: 'FONT' },
    { path: '/kanban', status: 200, type: /^text\/html/, body: 'PAGE' },
    { path: '/a/b/', status: 200, type: /^text\/html/, body: 'PAGE' },
    { path: '/assets', status: 200, type: /^text\/html/, body: 'PAGE' },
    { path: '/ASSETS/APP.JS', status: 200, type: /^text\/html/, body: 'PAGE' },
  ];

  for (const c of cases) {
    it(`GET ${c.path}`, async () => {
      const res = await get(server.url, c.path);
      assert.equal(res.status, c.status);
      assert.match(res.type, c.type);
      assert.equal(res.body, c.body);
    });
  }

  for (const p of ['/../secret.txt', '/%2e%2e/secret.txt', '/assets/..%2f..%2fsecret.txt', '/..%5csecret.txt', '/%00']) {
    it(`never serves outside the root: ${p}`, async () => {
      const res = await get(server.url, p);
      assert.notEqual(res.body, 'SECRET');
      assert.ok(res.status === 200 || res.status === 400, `status ${res.status}`);
    });
  }
});
