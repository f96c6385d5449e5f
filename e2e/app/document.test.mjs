// The document as the window loads it: from the program's own scheme, out of
// memory, under the program's content security policy.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { launch, until, waitForDocument } from './lib/harness.mjs';

const distDir = new URL('../../dist/', import.meta.url);
const artifacts = process.env.VORTAK_ARTIFACTS ?? new URL('../../artifacts/app/', import.meta.url).pathname;

// Fetches from inside the page (same origin) and reports what came back.
function fetchInPage(session, path) {
  return session.execute(
    `return fetch(arguments[0]).then(async (r) => ({
       status: r.status,
       type: r.headers.get('content-type'),
       policy: r.headers.get('content-security-policy'),
       body: await r.text(),
     }));`,
    path,
  );
}

describe('the document', { timeout: 90000 }, () => {
  let app;
  let outside;
  let outsideHits = 0;
  before(async () => {
    // Stands for any other origin: the policy must keep the page from it.
    outside = createServer((req, res) => {
      outsideHits++;
      res.end('window.__outsideRan = true;');
    });
    await new Promise((resolve) => outside.listen(0, '127.0.0.1', resolve));
    app = await launch();
    await waitForDocument(app.session);
  });
  after(async () => {
    outside?.close();
    assert.deepEqual((await app?.close()) ?? [], []);
  });

  test('is loaded from the program\'s own scheme', async () => {
    const where = await app.session.execute(
      'return { href: location.href, origin: location.origin, secure: window.isSecureContext };');
    assert.deepEqual(where, { href: 'vortak://localhost/index.html', origin: 'vortak://localhost', secure: true });
  });

  test('every request is answered from the embedded table', async () => {
    const page = readFileSync(new URL('index.html', distDir), 'utf8');
    const [script, style] = await app.session.execute(`return [
      document.querySelector('script[type=module]').getAttribute('src'),
      document.querySelector('link[rel=stylesheet]').getAttribute('href')];`);
    const cases = [
      // path, content type, policy header, body
      ['/', 'text/html', true, page],
      ['/index.html', 'text/html', true, page],
      ['/kanban', 'text/html', true, page],
      ['/a/b/', 'text/html', true, page],
      [script.toUpperCase(), 'text/html', true, page],
      ['/favicon.svg?v=2', 'image/svg+xml', false, readFileSync(new URL('favicon.svg', distDir), 'utf8')],
      [script, 'text/javascript', false, readFileSync(new URL(`.${script}`, distDir), 'utf8')],
      [style, 'text/css', false, readFileSync(new URL(`.${style}`, distDir), 'utf8')],
    ];
    for (const [path, type, hasPolicy, body] of cases) {
      const got = await fetchInPage(app.session, path);
      assert.equal(got.status, 200, path);
      assert.equal(got.type.split(';')[0], type, path);
      assert.equal(got.policy !== null, hasPolicy, `${path}: policy header`);
      assert.ok(got.body === body, `${path}: body differs from the build output`);
    }
  });

  test('the policy header is the program\'s, and the page runs under it', async () => {
    const { policy } = await fetchInPage(app.session, '/index.html');
    // The page has no inline script; the one hash source (the empty script's)
    // is what keeps 'unsafe-inline' from admitting injected script markup.
    assert.match(policy, /^default-src 'self'; script-src 'self' 'unsafe-inline' 'unsafe-eval' 'sha256-47DEQpj8HBSa\+\/TImW\+5JCeuQeRkm5NMpJWZG3hSuFU='; /);
    assert.match(policy, /; connect-src 'self' ipc: ws:$/);

    const { port } = outside.address();
    const violations = await app.session.execute(
      `const origin = 'http://127.0.0.1:' + arguments[0];
       const seen = [];
       document.addEventListener('securitypolicyviolation', (e) =>
         seen.push({ directive: e.effectiveDirective, policy: e.originalPolicy }));
       const script = document.createElement('script');
       script.src = origin + '/script.js';
       document.head.appendChild(script);
       const sheet = document.createElement('link');
       sheet.rel = 'stylesheet';
       sheet.href = origin + '/style.css';
       document.head.appendChild(sheet);
       const image = new Image();
       image.src = origin + '/image.png';
       const font = new FontFace('Outside', 'url(' + origin + '/font.woff2)');
       return font.load().catch(() => null).then(async () => {
         await new Promise((r) => setTimeout(r, 300));
         return { seen, ran: window.__outsideRan === true };
       });`,
      port,
    );
    assert.equal(violations.ran, false);
    assert.equal(outsideHits, 0, 'a refused load must never reach the other origin');
    // Each load is refused by the header policy itself, not only by the page's own.
    const byHeader = violations.seen.filter((v) => v.policy === policy).map((v) => v.directive).sort();
    assert.deepEqual(byHeader, ['font-src', 'img-src', 'script-src-elem', 'style-src-elem']);
  });

  test('an inline script is refused', async () => {
    const outcome = await app.session.execute(
      `const seen = [];
       document.addEventListener('securitypolicyviolation', (e) => seen.push(e.effectiveDirective));
       const script = document.createElement('script');
       script.textContent = 'window.__inlineRan = true;';
       document.head.appendChild(script);
       return new Promise((r) => setTimeout(() => r({ ran: window.__inlineRan === true, seen }), 300));`);
    assert.deepEqual(outcome, { ran: false, seen: ['script-src-elem'] });
  });

  test('the bridge cannot be replaced by the page', async () => {
    // A page script replacing the bridge would change what every later call reaches.
    const early = await app.session.execute(`
      const before = window.__NATIVE__;
      try { window.__NATIVE__ = {}; } catch {}
      return { invoke: typeof window.__NATIVE__.core.invoke, kept: window.__NATIVE__ === before,
               frozen: Object.isFrozen(before.core) && Object.isFrozen(before.window) };`);
    assert.deepEqual(early, { invoke: 'function', kept: true, frozen: true });
  });

  test('a download from an object URL is saved (the export path)', async () => {
    const text = JSON.stringify({ tasks: [{ title: 'задача' }] });
    await app.session.execute(
      `const link = document.createElement('a');
       link.href = URL.createObjectURL(new Blob([arguments[0]], { type: 'application/json' }));
       link.download = 'vortak-7-export-probe.json';
       document.body.appendChild(link);
       link.click();
       link.remove();
       return null;`,
      text,
    );
    // With no Downloads folder configured, GLib's download directory is HOME.
    const saved = join(app.dataHome, 'vortak-7-export-probe.json');
    await until(() => existsSync(saved) && readFileSync(saved, 'utf8') === text, { what: 'the saved file' });
  });

  test('the first screen after the boot screen (kept as an artefact)', async () => {
    await until(
      () => app.session.execute("return !document.getElementById('boot') && !!document.getElementById('view-matrix');"),
      { timeoutMs: 15000, what: 'the matrix after the boot screen' },
    );
    const png = await app.session.screenshot();
    assert.equal(png.subarray(1, 4).toString(), 'PNG');
    mkdirSync(artifacts, { recursive: true });
    writeFileSync(join(artifacts, 'first-screen.png'), png);
  });
});
