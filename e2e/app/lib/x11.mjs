// Reads the program's window from the X server: xdotool, xwininfo, xprop.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';

const run = promisify(execFile);

async function out(command, args) {
  const { stdout } = await run(command, args);
  return stdout;
}

// The ids of the visible windows with exactly this title.
export async function windowsTitled(title) {
  try {
    const text = await out('xdotool', ['search', '--onlyvisible', '--name', `^${title.replace(/[/.]/g, '\\$&')}$`]);
    return text.split('\n').filter(Boolean);
  } catch {
    return [];  // xdotool exits 1 when nothing matches
  }
}

export async function geometry(id) {
  const text = await out('xwininfo', ['-id', id]);
  const field = (name) => Number(new RegExp(`${name}:\\s+(-?\\d+)`).exec(text)[1]);
  return { x: field('Absolute upper-left X'), y: field('Absolute upper-left Y'), width: field('Width'), height: field('Height') };
}

export function property(id, name) {
  return out('xprop', ['-id', id, name]);
}

export async function netWmState(id) {
  const text = await property(id, '_NET_WM_STATE');
  return text.includes('=') ? text.split('=')[1].split(',').map((s) => s.trim()) : [];
}

export function xdotool(...args) {
  return out('xdotool', args.map(String));
}
