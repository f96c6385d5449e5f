import { buildExportPayload, exportText } from './exportData'
import { invokeCommand } from './invokeCommand'
import { getNativeBridge } from './nativeBridge'
import type { Task } from './task'

/** One backup as the native side lists it. */
export interface BackupEntry {
  /** The only handle on a backup: the page never names a path. */
  name: string
  /** When it was written, ISO-8601 UTC. */
  time: string
  size: number
  taskCount: number
}

/** Where the export dialog finds backups; the desktop program's bridge, or a stand-in in tests. */
export interface BackupSource {
  /** Whether backups exist here at all (not in a plain browser). */
  available: boolean
  list: () => Promise<BackupEntry[]>
  read: (name: string) => Promise<string>
}

export const BACKUPS_NEED_DESKTOP = 'Резервные копии доступны только в настольной программе.'

/** Backups are kept only by the desktop program; a plain browser's mock answers are no backups. */
export function hasBackupBridge(): boolean {
  return typeof getNativeBridge()?.core?.invoke === 'function'
}

function isEntry(value: unknown): value is BackupEntry {
  if (typeof value !== 'object' || value === null) return false
  const v = value as Record<string, unknown>
  return typeof v.name === 'string' && typeof v.time === 'string' && typeof v.size === 'number' && typeof v.taskCount === 'number'
}

function requireBridge(): void {
  if (!hasBackupBridge()) throw new Error(BACKUPS_NEED_DESKTOP)
}

/** Hands the export text over to be kept as the newest backup. */
export async function writeBackup(text: string): Promise<BackupEntry> {
  requireBridge()
  const entry = await invokeCommand<unknown>('write_backup', { text })
  if (!isEntry(entry)) throw new Error('Неверный ответ на запись резервной копии')
  return entry
}

/**
 * Hands the data over as the export dialog's text would be: the whole of
 * the main thread's work of one backup (the rest is the native side's).
 */
export function handOverBackup(
  tasks: readonly Task[],
  customTags: readonly string[],
  customColumns: readonly string[],
): Promise<BackupEntry> {
  return writeBackup(exportText(buildExportPayload(tasks, customTags, customColumns)))
}

/** The backups, newest first. */
export async function listBackups(): Promise<BackupEntry[]> {
  requireBridge()
  const list = await invokeCommand<unknown>('list_backups')
  if (!Array.isArray(list)) throw new Error('Неверный список резервных копий')
  return list.filter(isEntry).sort((a, b) => (a.time < b.time ? 1 : a.time > b.time ? -1 : 0))
}

/** The export text kept under `name`, one of listBackups' names. */
export async function readBackup(name: string): Promise<string> {
  requireBridge()
  const answer = await invokeCommand<unknown>('read_backup', { name })
  const text = typeof answer === 'object' && answer !== null ? (answer as { text?: unknown }).text : undefined
  if (typeof text !== 'string') throw new Error('Неверный ответ на чтение резервной копии')
  return text
}

/** The desktop program's backups, looked up when used. */
export const nativeBackups: BackupSource = {
  get available() {
    return hasBackupBridge()
  },
  list: listBackups,
  read: readBackup,
}

/** "1 задача", "3 задачи", "5 задач", "21 задача". */
export function taskCountLabel(count: number): string {
  const tens = count % 100
  const ones = count % 10
  const word = tens >= 11 && tens <= 14 ? 'задач' : ones === 1 ? 'задача' : ones >= 2 && ones <= 4 ? 'задачи' : 'задач'
  return `${count} ${word}`
}

/** A backup's local time as the list shows it: "20.03.2026 10:01:00". */
export function backupTimeLabel(iso: string): string {
  const date = new Date(iso)
  if (Number.isNaN(date.getTime())) return iso
  return date.toLocaleString('ru-RU', {
    day: '2-digit',
    month: '2-digit',
    year: 'numeric',
    hour: '2-digit',
    minute: '2-digit',
    second: '2-digit',
  })
}

/** Hands over at most once per this interval. */
export const BACKUP_INTERVAL_MS = 10 * 60_000

export interface BackupScheduler {
  /** The data changed (or was loaded): hand it over now, or when the interval since the last hand-over ends. */
  changed: () => void
  /** Drops a hand-over that is waiting; a later change arms it again. */
  cancel: () => void
}

/**
 * Throttles hand-overs: the first change goes at once, later ones at most
 * once every `intervalMs`, each carrying the data as it is when it goes
 * (`send` reads it then). Time and timers are passed in for tests.
 */
export function createBackupScheduler(
  send: () => void,
  intervalMs: number = BACKUP_INTERVAL_MS,
  now: () => number = Date.now,
): BackupScheduler {
  let last: number | undefined
  let timer: ReturnType<typeof setTimeout> | undefined
  const fire = () => {
    timer = undefined
    last = now()
    send()
  }
  return {
    changed() {
      if (timer !== undefined) return
      const wait = last === undefined ? 0 : Math.max(0, last + intervalMs - now())
      timer = setTimeout(fire, wait)
    },
    cancel() {
      if (timer !== undefined) clearTimeout(timer)
      timer = undefined
    },
  }
}
