// Start-up failures end the program with status 101 and a line on stderr.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, describe, test } from 'node:test';

import { binary } from './lib/harness.mjs';

describe('start-up failures', { timeout: 60000 }, () => {
  const scratch = mkdtempSync(join(tmpdir(), 'vortak-startup-'));
  const notADirectory = join(scratch, 'file');
  writeFileSync(notADirectory, '');
  after(() => rmSync(scratch, { recursive: true, force: true }));

  const cases = [
    // what is wrong, environment changes, stderr
    ['no display to open the window on', { DISPLAY: undefined, WAYLAND_DISPLAY: undefined, XDG_DATA_HOME: scratch },
      /^VORTAK-7: error while running the application: cannot open the display\n$/],
    ['the data directory cannot be created', { XDG_DATA_HOME: notADirectory },
      /^VORTAK-7: error while running the application: cannot lock the store in .*\/file\/vortak7: Not a directory\n$/],
  ];

  for (const [what, changes, message] of cases) {
    test(what, () => {
      const env = { ...process.env };
      for (const [key, value] of Object.entries(changes)) {
        if (value === undefined) delete env[key];
        else env[key] = value;
      }
      const run = spawnSync(binary, [], { env, encoding: 'utf8', timeout: 20000 });
      assert.equal(run.status, 101, run.stderr);
      assert.match(run.stderr, message);
      assert.equal(run.stdout, '');
    });
  }

});
