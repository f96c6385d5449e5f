// The Debian package against Debian's rules, without installing it: lintian
// finds no error, the copyright file is there in the machine-readable format,
// both programs carry the hardening of dpkg-buildflags, and the package
// recommends the fonts its texts need. Run through scripts/test-package.sh,
// which builds the package and passes its path.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';

const deb = process.env.VORTAK_DEB;

function ok(command, args) {
  const r = spawnSync(command, args, { encoding: 'utf8', timeout: 600_000, maxBuffer: 64 << 20 });
  assert.equal(r.status, 0, `${command} ${args.join(' ')}: ${r.stdout}${r.stderr}`);
  return r.stdout;
}

const kPrograms = ['usr/bin/vortak-7', 'usr/sbin/vortak7-chatd'];

describe('the package and Debian rules', { skip: !deb && 'VORTAK_DEB is not set', timeout: 900_000 }, () => {
  let root;
  before(() => {
    root = mkdtempSync(join(tmpdir(), 'vortak-deb-'));
    ok('dpkg-deb', ['-x', deb, root]);
  });
  after(() => rmSync(root, { recursive: true, force: true }));

  test('lintian reports no error', () => {
    const r = spawnSync('lintian', ['--fail-on', 'error', '--tag-display-limit', '0', deb], {
      encoding: 'utf8',
      timeout: 600_000,
    });
    const errors = r.stdout.split('\n').filter((line) => line.startsWith('E: '));
    assert.deepEqual(errors, [], r.stdout + r.stderr);
    assert.equal(r.status, 0, r.stdout + r.stderr);
  });

  test('the copyright file is machine-readable and names the licence of every part', () => {
    const text = readFileSync(join(root, 'usr/share/doc/vortak7/copyright'), 'utf8');
    assert.match(text, /^Format: https:\/\/www\.debian\.org\/doc\/packaging-manuals\/copyright-format\/1\.0\/\n/);
    const paragraphs = text.split(/\n\n+/);
    const used = new Set(paragraphs.filter((p) => p.startsWith('Files:')).map((p) => /^License: (.+)$/m.exec(p)?.[1]));
    const defined = new Set(paragraphs.map((p) => /^License: (\S+)\n /.exec(p)?.[1]).filter(Boolean));
    assert.ok(used.has('LicenseRef-proprietary'), 'the program\'s own licence, as its metainfo states');
    for (const licence of used) assert.ok(defined.has(licence), `the text of ${licence}`);
  });

  test('both programs are hardened: PIE, full RELRO with BIND_NOW, stack protector', () => {
    for (const program of kPrograms) {
      const path = join(root, program);
      assert.ok(existsSync(path), program);
      assert.match(ok('readelf', ['-h', path]), /Type:\s+DYN/, `${program} is position independent`);
      const dynamic = ok('readelf', ['-d', path]);
      assert.match(dynamic, /\(FLAGS_1\).*\bPIE\b/, `${program} is a PIE`);
      assert.match(dynamic, /\(FLAGS\).*\bBIND_NOW\b|\(FLAGS_1\).*\bNOW\b/, `${program} binds now`);
      assert.match(ok('readelf', ['-lW', path]), /GNU_RELRO/, `${program} has a read-only relocation segment`);
      assert.match(ok('readelf', ['--dyn-syms', '-W', path]), /__stack_chk_fail/, `${program} uses the stack protector`);
    }
  });

  test('every source was compiled with the stack protector and _FORTIFY_SOURCE', () => {
    // The package's build tree sits beside the package.
    const commands = JSON.parse(readFileSync(join(dirname(deb), 'compile_commands.json'), 'utf8'));
    assert.ok(commands.length > 10, 'compile commands are recorded');
    const missing = commands
      .filter((c) => !/-D_FORTIFY_SOURCE=2\b/.test(c.command) || !/-fstack-protector-strong\b/.test(c.command))
      .map((c) => c.file);
    assert.deepEqual(missing, []);
  });

  test('the package recommends the Liberation and the colour emoji fonts', () => {
    const recommends = ok('dpkg-deb', ['-f', deb, 'Recommends']).split(',').map((s) => s.trim());
    assert.ok(recommends.includes('fonts-noto-color-emoji'), recommends.join(', '));
    assert.ok(recommends.includes('fonts-liberation'), recommends.join(', '));
  });
});
