// `cmake --install` lays out what a desktop needs to list and start the
// program: the binary, a desktop entry naming it, and the icon in every size.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { accessSync, constants, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, describe, test } from 'node:test';

const buildDir = process.env.VORTAK_APP_BUILD_DIR;

function pngSize(path) {
  const data = readFileSync(path);
  assert.equal(data.subarray(1, 4).toString(), 'PNG', path);
  return [data.readUInt32BE(16), data.readUInt32BE(20)];
}

function desktopEntry(text) {
  const entry = {};
  for (const line of text.split('\n')) {
    const m = /^([A-Za-z]+)=(.*)$/.exec(line);
    if (m) entry[m[1]] = m[2];
  }
  return entry;
}

describe('installation', { skip: !buildDir && 'VORTAK_APP_BUILD_DIR is not set' }, () => {
  const prefix = mkdtempSync(join(tmpdir(), 'vortak-install-'));
  after(() => rmSync(prefix, { recursive: true, force: true }));

  test('places binary, desktop entry and icons', () => {
    execFileSync('cmake', ['--install', buildDir, '--prefix', prefix, '--component', 'desktop', '--strip'],
      { stdio: 'ignore' });
    const entry = desktopEntry(readFileSync(join(prefix, 'share/applications/vortak-7.desktop'), 'utf8'));
    assert.equal(entry.Type, 'Application');
    assert.equal(entry.Name, 'VORTAK-7');
    accessSync(join(prefix, 'bin', entry.Exec), constants.X_OK);
    for (const size of [16, 24, 32, 48, 64, 128, 256]) {
      const icon = join(prefix, `share/icons/hicolor/${size}x${size}/apps/${entry.Icon}.png`);
      assert.deepEqual(pngSize(icon), [size, size], icon);
    }
    assert.match(readFileSync(join(prefix, `share/icons/hicolor/scalable/apps/${entry.Icon}.svg`), 'utf8'), /^<svg /);
  });
});
