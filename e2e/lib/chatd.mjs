// Starts the headless chat server for a test on a port the system picks, read
// back from the process's own listening socket (/proc), so no port has to
// stay free between two steps.
import { spawn } from 'node:child_process';
import { existsSync, readFileSync, readdirSync, readlinkSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');

export const chatdPath = process.env.VORTAK_CHATD ?? path.join(repoRoot, 'build/plain/src/chatd/vortak7-chatd');

export function chatdAvailable() {
  return existsSync(chatdPath);
}

function socketInodes(pid) {
  const inodes = new Set();
  for (const fd of readdirSync(`/proc/${pid}/fd`)) {
    try {
      const m = /^socket:\[(\d+)\]$/.exec(readlinkSync(`/proc/${pid}/fd/${fd}`));
      if (m) inodes.add(m[1]);
    } catch {
      // closed meanwhile
    }
  }
  return inodes;
}

// The TCP port a process listens on (IPv4), if any yet.
export function listeningPort(pid) {
  let inodes;
  try {
    inodes = socketInodes(pid);
  } catch {
    return undefined;
  }
  for (const line of readFileSync('/proc/net/tcp', 'utf8').split('\n').slice(1)) {
    const cols = line.trim().split(/\s+/);
    if (cols.length > 9 && cols[3] === '0A' && inodes.has(cols[9])) return parseInt(cols[1].split(':')[1], 16);
  }
  return undefined;
}

export async function startChatd({ allowOrigins = [], timeout = 20_000 } = {}) {
  const args = ['--port', '0', ...allowOrigins.flatMap((o) => ['--allow-origin', o])];
  const child = spawn(chatdPath, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  child.stdout.on('data', (d) => (output += d));
  child.stderr.on('data', (d) => (output += d));
  const exited = new Promise((r) => child.once('exit', r));
  const stop = async () => {
    if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
    await exited;
  };
  const deadline = Date.now() + timeout;
  while (Date.now() < deadline) {
    if (child.exitCode !== null) throw new Error(`vortak7-chatd ended early: ${output}`);
    const port = listeningPort(child.pid);
    if (port) return { port, stop, output: () => output };
    await new Promise((r) => setTimeout(r, 20));
  }
  await stop();
  throw new Error(`vortak7-chatd did not listen in time: ${output}`);
}
