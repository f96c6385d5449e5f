/// <reference types="node" />
/**
 * Starts the headless chat server for a test: on a port the system picks,
 * read back from the process's own listening socket, so no port has to stay
 * free between two steps.
 */
import { spawn, type ChildProcess } from 'node:child_process'
import { existsSync, readFileSync, readdirSync, readlinkSync } from 'node:fs'
import { resolve } from 'node:path'

export const CHATD_PATH = process.env.VORTAK_CHATD ?? resolve(process.cwd(), 'build/plain/src/chatd/vortak7-chatd')

export function chatdAvailable(): boolean {
  return existsSync(CHATD_PATH)
}

export interface RunningChatd {
  port: number
  output: () => string
  stop: () => Promise<void>
}

function listeningPort(pid: number): number | undefined {
  let inodes: Set<string>
  try {
    inodes = new Set(
      readdirSync(`/proc/${pid}/fd`)
        .map((fd) => {
          try {
            return /^socket:\[(\d+)\]$/.exec(readlinkSync(`/proc/${pid}/fd/${fd}`))?.[1]
          } catch {
            return undefined
          }
        })
        .filter((inode): inode is string => inode !== undefined),
    )
  } catch {
    return undefined
  }
  for (const line of readFileSync('/proc/net/tcp', 'utf8').split('\n').slice(1)) {
    const cols = line.trim().split(/\s+/)
    // local address, state 0A (listen), inode
    if (cols.length > 9 && cols[3] === '0A' && inodes.has(cols[9])) return parseInt(cols[1].split(':')[1], 16)
  }
  return undefined
}

const sleep = (ms: number): Promise<void> => new Promise((r) => setTimeout(r, ms))

export async function startChatd(allowOrigin: string, deadlineMs = 20_000): Promise<RunningChatd> {
  const child: ChildProcess = spawn(CHATD_PATH, ['--port', '0', '--allow-origin', allowOrigin], { stdio: ['ignore', 'pipe', 'pipe'] })
  let out = ''
  child.stdout?.on('data', (d: Buffer) => (out += d.toString()))
  child.stderr?.on('data', (d: Buffer) => (out += d.toString()))
  const exited = new Promise<void>((r) => child.once('exit', () => r()))
  const stop = async (): Promise<void> => {
    if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM')
    await exited
  }
  const until = Date.now() + deadlineMs
  while (Date.now() < until) {
    if (child.exitCode !== null) throw new Error(`vortak7-chatd ended early: ${out}`)
    const port = child.pid !== undefined ? listeningPort(child.pid) : undefined
    if (port) return { port, output: () => out, stop }
    await sleep(20)
  }
  await stop()
  throw new Error(`vortak7-chatd did not listen in time: ${out}`)
}
