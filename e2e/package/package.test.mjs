// The Debian package on the machine itself: installed with apt-get, checked
// as a desktop and a system would use it, then removed and purged with
// nothing of it left. Needs root and a display: run through
// scripts/test-package.sh, which builds the package and passes its path.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, lstatSync, mkdtempSync, readdirSync, readFileSync, readlinkSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';

import { descendants, reap } from '../app/lib/processes.mjs';

const deb = process.env.VORTAK_DEB;
const kPackage = 'vortak7';
const kTitle = 'VORTAK-7 // Планировщик';
const kUnit = '/lib/systemd/system/vortak7-chatd.service';
const kSettings = '/etc/default/vortak7-chatd';
// The document's background colour: its first frame (the boot screen) paints
// most of the window in it.
const kBackground = [0x0a, 0x0e, 0x1a];

function run(command, args, options = {}) {
  return spawnSync(command, args, { encoding: 'utf8', timeout: 300000, ...options });
}

function ok(command, args, options) {
  const r = run(command, args, options);
  assert.equal(r.status, 0, `${command} ${args.join(' ')}: ${r.stdout}${r.stderr}`);
  return r.stdout;
}

const apt = (args, options = {}) =>
  ok('apt-get', ['-y', '-q', ...args], { ...options, env: { ...process.env, DEBIAN_FRONTEND: 'noninteractive' } });
// dpkg's abbreviated status ('ii' installed, 'rc' only its configuration
// files left), or '' when nothing of the package is on disk.
const packageStatus = () => {
  const status = run('dpkg-query', ['-W', '-f=${db:Status-Abbrev}', kPackage]).stdout.trim();
  return status[1] === 'n' ? '' : status;
};

// Milliseconds since `start` until `probe` gives a truthy value.
async function until(probe, { timeoutMs, stepMs = 50, what }) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await sleep(stepMs);
  }
}

function desktopEntry(text) {
  const entry = {};
  for (const line of text.split('\n')) {
    const m = /^([A-Za-z]+)=(.*)$/.exec(line);
    if (m) entry[m[1]] = m[2];
  }
  return entry;
}

function onPath(name) {
  for (const dir of (process.env.PATH ?? '').split(':')) {
    const candidate = join(dir, name);
    if (existsSync(candidate)) return candidate;
  }
  return null;
}

function pngSize(path) {
  const data = readFileSync(path);
  assert.equal(data.subarray(1, 4).toString(), 'PNG', path);
  return [data.readUInt32BE(16), data.readUInt32BE(20)];
}

// The TCP ports a process listens on, read from the kernel: the server picks
// its own port (0 on the command line) and nothing has to guess it.
function listeningPorts(pid) {
  const inodes = new Set();
  for (const fd of readdirSync(`/proc/${pid}/fd`)) {
    try {
      const m = /^socket:\[(\d+)\]$/.exec(readlinkSync(`/proc/${pid}/fd/${fd}`));
      if (m) inodes.add(m[1]);
    } catch {
      // closed meanwhile
    }
  }
  const ports = [];
  for (const table of ['tcp', 'tcp6']) {
    for (const line of readFileSync(`/proc/${pid}/net/${table}`, 'utf8').split('\n').slice(1)) {
      const f = line.trim().split(/\s+/);
      // state 0A is LISTEN
      if (f.length > 9 && f[3] === '0A' && inodes.has(f[9])) ports.push(parseInt(f[1].split(':')[1], 16));
    }
  }
  return ports;
}

function windowsTitled(title) {
  const r = run('xdotool', ['search', '--onlyvisible', '--name', `^${title.replace(/[/.]/g, '\\$&')}$`]);
  return r.status === 0 ? r.stdout.split('\n').filter(Boolean) : [];
}

// Share of the window's pixels in the document's background colour.
function backgroundShare(windowId) {
  const r = spawnSync('import', ['-silent', '-window', windowId, '-depth', '8', 'rgb:-'], { timeout: 20000, maxBuffer: 64 << 20 });
  if (r.status !== 0 || !r.stdout.length) return 0;
  const px = r.stdout;
  let matching = 0;
  for (let i = 0; i + 2 < px.length; i += 3) {
    if (Math.abs(px[i] - kBackground[0]) <= 2 && Math.abs(px[i + 1] - kBackground[1]) <= 2 && Math.abs(px[i + 2] - kBackground[2]) <= 2) matching++;
  }
  return matching / (px.length / 3);
}

describe('Debian package', { skip: !deb && 'VORTAK_DEB is not set', timeout: 900000 }, () => {
  let installStartedAt;
  let listed = [];
  const figures = {};

  before(() => {
    assert.equal(process.getuid(), 0, 'installing a package needs root');
    assert.equal(packageStatus(), '', `${kPackage} is installed already; remove it first`);
    figures.packageBytes = statSync(deb).size;
    installStartedAt = Date.now();
    apt(['install', `./${basename(deb)}`], { cwd: dirname(deb) });
    figures.installMs = Date.now() - installStartedAt;
    listed = ok('dpkg', ['-L', kPackage]).split('\n').filter((p) => p.startsWith('/') && p !== '/.');
    figures.installedKiB = Number(ok('dpkg-query', ['-W', '-f=${Installed-Size}', kPackage]));
  });

  after(() => {
    // Also when a test failed: the rest of the machine must not keep the package.
    if (packageStatus() !== '') apt(['purge', kPackage]);
    console.log(`package figures: ${JSON.stringify(figures)}`);
  });

  test('control fields: name, version, architecture, Depends from the linked libraries', () => {
    const field = (name) => ok('dpkg-deb', ['-f', deb, name]).trim();
    assert.equal(field('Package'), kPackage);
    assert.equal(field('Architecture'), 'amd64');
    assert.equal(basename(deb), `${kPackage}_${field('Version')}_amd64.deb`);
    const depends = field('Depends').split(/,\s*/).map((d) => d.split(' ')[0]);
    for (const lib of ['libc6', 'libstdc++6', 'libwebkit2gtk-4.1-0', 'libgtk-3-0', 'libboost-json1.81.0', 'libbrotli1']) {
      assert.ok(depends.includes(lib), `Depends lacks ${lib}: ${depends.join(', ')}`);
    }
    assert.match(ok('dpkg-query', ['-W', '-f=${Conffiles}', kPackage]), new RegExp(`^ ${kSettings} [0-9a-f]{32}$`, 'm'));
  });

  test('lays out both programs, desktop entry, icons, metainfo, manual pages and the service', () => {
    const expected = [
      '/usr/bin/vortak-7', '/usr/sbin/vortak7-chatd',
      '/usr/share/applications/vortak-7.desktop', '/usr/share/metainfo/com.vortak7.desktop.metainfo.xml',
      '/usr/share/man/man1/vortak-7.1.gz', '/usr/share/man/man8/vortak7-chatd.8.gz',
      kUnit, kSettings,
      ...[16, 24, 32, 48, 64, 128, 256].map((s) => `/usr/share/icons/hicolor/${s}x${s}/apps/vortak-7.png`),
      '/usr/share/icons/hicolor/scalable/apps/vortak-7.svg',
    ];
    for (const path of expected) {
      assert.ok(listed.includes(path), `dpkg -L lacks ${path}`);
      assert.ok(existsSync(path), `${path} is missing`);
    }
    for (const size of [16, 24, 32, 48, 64, 128, 256]) {
      assert.deepEqual(pngSize(`/usr/share/icons/hicolor/${size}x${size}/apps/vortak-7.png`), [size, size]);
    }
    // Stripped programs: no debugging sections shipped.
    for (const program of ['/usr/bin/vortak-7', '/usr/sbin/vortak7-chatd']) {
      assert.doesNotMatch(ok('readelf', ['-S', '-W', program]), /\.debug_info/, program);
    }
  });

  test('desktop entry and metainfo pass the validators; the entry starts the installed program', () => {
    const entryPath = '/usr/share/applications/vortak-7.desktop';
    ok('desktop-file-validate', [entryPath]);
    const appstream = ok('appstreamcli', ['validate', '--no-net', '/usr/share/metainfo/com.vortak7.desktop.metainfo.xml']);
    assert.match(appstream, /Validation was successful/);
    const entry = desktopEntry(readFileSync(entryPath, 'utf8'));
    assert.equal(onPath(entry.Exec), '/usr/bin/vortak-7');
    assert.equal(entry.Icon, 'vortak-7');
  });

  test('manual pages render without warnings', () => {
    for (const [section, page] of [['1', 'vortak-7'], ['8', 'vortak7-chatd']]) {
      const r = run('man', ['--warnings', section, page], { env: { ...process.env, MANPAGER: 'cat', MANWIDTH: '80', LC_ALL: 'C.UTF-8' } });
      assert.equal(r.status, 0, r.stderr);
      assert.equal(r.stderr, '', `${page}(${section})`);
      assert.match(r.stdout, new RegExp(`^NAME\\n\\s+${page} - `, 'm'));
    }
  });

  test('the service unit verifies, is not enabled and is well confined', (t) => {
    const verify = run('systemd-analyze', ['verify', kUnit]);
    assert.equal(verify.status, 0, verify.stderr);
    assert.equal(verify.stderr, '');
    assert.equal(run('systemctl', ['is-enabled', 'vortak7-chatd.service']).stdout.trim(), 'disabled');
    const security = run('systemd-analyze', ['security', '--offline=true', '--no-pager', kUnit]);
    assert.equal(security.status, 0, security.stderr);
    const m = /Overall exposure level for vortak7-chatd\.service: (\d+\.\d+) (\w+)/.exec(security.stdout);
    assert.ok(m, security.stdout);
    figures.exposure = `${m[1]} ${m[2]}`;
    t.diagnostic(`systemd-analyze security: ${figures.exposure}`);
    assert.ok(['SAFE', 'OK'].includes(m[2]), figures.exposure);
    const unit = readFileSync(kUnit, 'utf8');
    for (const line of ['DynamicUser=yes', 'NoNewPrivileges=yes', 'ProtectSystem=strict', 'PrivateTmp=yes', 'ProtectHome=yes', 'Restart=on-failure',
      `EnvironmentFile=-${kSettings}`]) {
      assert.match(unit, new RegExp(`^${line}$`, 'm'));
    }
  });

  test('vortak7-chatd: --help, --version and a usage error', () => {
    const version = ok('dpkg-deb', ['-f', deb, 'Version']).trim();
    const cases = [
      // arguments, status, stdout, stderr
      [['--help'], 0, /^usage: vortak7-chatd /, /^$/],
      [['-h'], 0, /^usage: vortak7-chatd /, /^$/],
      [['--version'], 0, new RegExp(`^vortak7-chatd ${version.replace(/\./g, '\\.')}\\n$`), /^$/],
      [['--port'], 2, /^$/, /^vortak7-chatd: --port needs a value\nusage: /],
      [['--port', '70000'], 2, /^$/, /^vortak7-chatd: --port needs an integer/],
      [['--bogus'], 2, /^$/, /^vortak7-chatd: unknown argument: --bogus\n/],
    ];
    for (const [args, status, stdout, stderr] of cases) {
      const r = run('/usr/sbin/vortak7-chatd', args, { timeout: 20000 });
      assert.equal(r.status, status, `${args.join(' ')}: ${r.stderr}`);
      assert.match(r.stdout, stdout, args.join(' '));
      assert.match(r.stderr, stderr, args.join(' '));
    }
  });

  test('vortak7-chatd, started as the service starts it, greets a client', async () => {
    // The unit's command line with the installed settings, the port replaced
    // by 0 (the server picks a free one), run without privileges.
    const settings = Object.fromEntries(readFileSync(kSettings, 'utf8').split('\n')
      .map((l) => /^([A-Z0-9_]+)=(.*)$/.exec(l)).filter(Boolean).map((m) => [m[1], m[2]]));
    assert.equal(settings.VORTAK7_CHATD_PORT, '8765');
    const execStart = /^ExecStart=(.*)$/m.exec(readFileSync(kUnit, 'utf8'))[1]
      .replace('${VORTAK7_CHATD_PORT}', '0').replace('$VORTAK7_CHATD_ARGS', settings.VORTAK7_CHATD_ARGS).trim().split(/\s+/);
    assert.equal(execStart[0], '/usr/sbin/vortak7-chatd');
    const server = spawn(execStart[0], execStart.slice(1), { uid: 65534, gid: 65534, stdio: ['ignore', 'pipe', 'pipe'] });
    const spawned = new Promise((resolve, reject) => { server.once('spawn', resolve); server.once('error', reject); });
    let out = '';
    server.stdout.on('data', (d) => { out += d; });
    server.stderr.on('data', (d) => { out += d; });
    try {
      await spawned;
      const [port] = await until(() => {
        if (server.exitCode !== null) throw new Error(`vortak7-chatd exited with ${server.exitCode}: ${out}`);
        const ports = listeningPorts(server.pid);
        return ports.length ? ports : null;
      }, { timeoutMs: 20000, what: 'vortak7-chatd to listen' });
      const ws = new WebSocket(`ws://127.0.0.1:${port}`);
      const messages = [];
      ws.onmessage = (e) => messages.push(JSON.parse(e.data));
      await new Promise((resolve, reject) => {
        ws.onopen = resolve;
        ws.onerror = () => reject(new Error('no WebSocket connection'));
      });
      ws.send('Проверка');
      await until(() => messages.length >= 2, { timeoutMs: 20000, what: 'the greeting' });
      assert.deepEqual(messages.slice(0, 2), [
        { type: 'user_joined', name: 'Проверка', users: ['Проверка'] },
        { type: 'users_list', users: ['Проверка'] },
      ]);
      ws.close();
      const exited = new Promise((resolve) => server.once('exit', resolve));
      server.kill('SIGTERM');
      assert.equal(await exited, 0);
      assert.match(out, /^\[INFO\] Подключился: Проверка \(127\.0\.0\.1:\d+\)$/m);
    } finally {
      if (server.exitCode === null) server.kill('SIGKILL');
    }
  });

  test('vortak-7 starts from the installed path and paints its window', async (t) => {
    const entry = desktopEntry(readFileSync('/usr/share/applications/vortak-7.desktop', 'utf8'));
    const home = mkdtempSync(join(tmpdir(), 'vortak-package-home-'));
    const startedAt = Date.now();
    const program = spawn(onPath(entry.Exec), [], {
      env: { ...process.env, HOME: home, XDG_DATA_HOME: join(home, 'data'), XDG_CACHE_HOME: join(home, 'cache'), XDG_CONFIG_HOME: join(home, 'config') },
      stdio: ['ignore', 'ignore', 'pipe'],
    });
    let stderr = '';
    program.stderr.on('data', (d) => { stderr += d; });
    const known = new Set([program.pid]);
    try {
      const alive = () => {
        if (program.exitCode !== null) throw new Error(`vortak-7 exited with ${program.exitCode}: ${stderr}`);
        for (const pid of descendants(program.pid)) known.add(pid);
      };
      assert.equal(readlinkSync(`/proc/${program.pid}/exe`), '/usr/bin/vortak-7');
      const [id] = await until(() => { alive(); return windowsTitled(kTitle).length ? windowsTitled(kTitle) : null; },
        { timeoutMs: 60000, what: 'the window' });
      await until(() => { alive(); return backgroundShare(id) > 0.5; }, { timeoutMs: 60000, stepMs: 20, what: 'the first frame' });
      // As for a user who starts the program as soon as apt-get is done; the
      // checks between the install and this test do not count.
      figures.startToFirstFrameMs = Date.now() - startedAt;
      figures.installToFirstFrameMs = figures.installMs + figures.startToFirstFrameMs;
      t.diagnostic(`apt-get install ${figures.installMs} ms + start to first painted frame ${figures.startToFirstFrameMs} ms`);
      const wmClass = ok('xprop', ['-id', id, 'WM_CLASS']);
      assert.match(wmClass, new RegExp(`"${entry.StartupWMClass}"`));
    } finally {
      for (const pid of descendants(program.pid)) known.add(pid);
      program.kill('SIGTERM');
      const killed = await reap([...known], 10000);
      rmSync(home, { recursive: true, force: true });
      assert.deepEqual(killed, [], 'processes that did not end on SIGTERM');
    }
  });

  test('removal leaves the settings file only, purging leaves nothing', () => {
    // An administrator enabled the service: removal must not leave the link
    // to a unit that no longer exists.
    ok('systemctl', ['enable', 'vortak7-chatd.service']);
    const link = '/etc/systemd/system/multi-user.target.wants/vortak7-chatd.service';
    assert.ok(lstatSync(link).isSymbolicLink());

    const leftovers = () => listed.filter((path) => {
      if (!existsSync(path)) return false;
      // A directory stays when another package (hicolor-icon-theme, man-db…) has it too.
      return !(statSync(path).isDirectory() && run('dpkg-query', ['-S', path]).status === 0);
    });

    apt(['remove', kPackage]);
    assert.equal(packageStatus(), 'rc');
    assert.deepEqual(leftovers(), [kSettings]);
    assert.equal(existsSync(link), false, `${link} is left behind`);

    apt(['purge', kPackage]);
    assert.equal(packageStatus(), '');
    assert.deepEqual(leftovers(), []);
  });
});
