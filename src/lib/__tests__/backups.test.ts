import { afterEach, describe, expect, it, vi } from 'vitest'
import {
  BACKUPS_NEED_DESKTOP,
  createBackupScheduler,
  listBackups,
  readBackup,
  taskCountLabel,
  writeBackup,
} from '../backups'

afterEach(() => {
  delete window.__NATIVE__
  vi.useRealTimers()
  vi.restoreAllMocks()
})

const entry = (name: string, time: string, taskCount = 1) => ({ name, time, size: 10, taskCount })

describe('backup commands', () => {
  it('without the desktop program: refuses with the text the list shows and sends nothing', async () => {
    const warn = vi.spyOn(console, 'warn')
    await expect(listBackups()).rejects.toThrow(BACKUPS_NEED_DESKTOP)
    await expect(readBackup('x')).rejects.toThrow(BACKUPS_NEED_DESKTOP)
    await expect(writeBackup('{}')).rejects.toThrow(BACKUPS_NEED_DESKTOP)
    // The mock answers of a plain browser never stand in for backups.
    expect(warn).not.toHaveBeenCalled()
  })

  it('lists newest first and leaves out entries of the wrong shape', async () => {
    const invoke = vi.fn().mockResolvedValue([
      entry('a', '2026-03-01T10:00:00.000Z'),
      { name: 'broken' },
      entry('c', '2026-03-03T10:00:00.000Z', 7),
      entry('b', '2026-03-02T10:00:00.000Z'),
    ])
    window.__NATIVE__ = { core: { invoke } }
    expect((await listBackups()).map((b) => b.name)).toEqual(['c', 'b', 'a'])
    expect(invoke).toHaveBeenCalledWith('list_backups', undefined)
  })

  it('reads by name, writes the text, and passes a refusal text through', async () => {
    const invoke = vi.fn(async (cmd: string, args?: Record<string, unknown>) => {
      if (cmd === 'read_backup') {
        if (args?.name === 'missing') throw 'Резервная копия не найдена'
        return { text: `text of ${String(args?.name)}` }
      }
      return entry('new', '2026-03-04T10:00:00.000Z', 2)
    })
    window.__NATIVE__ = { core: { invoke } }
    await expect(readBackup('n1')).resolves.toBe('text of n1')
    await expect(readBackup('missing')).rejects.toBe('Резервная копия не найдена')
    await expect(writeBackup('{"tasks": []}')).resolves.toMatchObject({ name: 'new', taskCount: 2 })
    expect(invoke).toHaveBeenLastCalledWith('write_backup', { text: '{"tasks": []}' })
  })
})

describe('hand-over scheduler', () => {
  it('sends the first change at once, then at most once per interval, coalescing changes', () => {
    vi.useFakeTimers()
    const send = vi.fn()
    const scheduler = createBackupScheduler(send, 600_000)
    scheduler.changed()
    expect(send).not.toHaveBeenCalled() // never inside the change itself
    vi.advanceTimersByTime(0)
    expect(send).toHaveBeenCalledTimes(1)

    vi.advanceTimersByTime(60_000)
    scheduler.changed()
    scheduler.changed()
    vi.advanceTimersByTime(539_999)
    expect(send).toHaveBeenCalledTimes(1)
    vi.advanceTimersByTime(1)
    expect(send).toHaveBeenCalledTimes(2)

    // Quiet for longer than the interval: the next change goes at once.
    vi.advanceTimersByTime(900_000)
    scheduler.changed()
    vi.advanceTimersByTime(0)
    expect(send).toHaveBeenCalledTimes(3)
  })

  it('a cancelled hand-over does not go; a later change arms it again', () => {
    vi.useFakeTimers()
    const send = vi.fn()
    const scheduler = createBackupScheduler(send, 600_000)
    scheduler.changed()
    scheduler.cancel()
    vi.advanceTimersByTime(1_000_000)
    expect(send).not.toHaveBeenCalled()
    scheduler.changed()
    vi.advanceTimersByTime(0)
    expect(send).toHaveBeenCalledTimes(1)
  })
})

describe('task count label', () => {
  it.each([
    [0, '0 задач'],
    [1, '1 задача'],
    [3, '3 задачи'],
    [5, '5 задач'],
    [11, '11 задач'],
    [14, '14 задач'],
    [21, '21 задача'],
    [104, '104 задачи'],
    [5000, '5000 задач'],
  ])('%i → %s', (count, label) => {
    expect(taskCountLabel(count)).toBe(label)
  })
})
