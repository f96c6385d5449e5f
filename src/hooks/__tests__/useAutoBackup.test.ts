import { act, renderHook } from '@testing-library/react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { resetUnreadableRecord, keepUnreadable } from '../../lib/unreadable'
import { makeTasks } from '../../test/factories'
import { useAutoBackup, type BackupData } from '../useAutoBackup'

type Invoke = (cmd: string, args?: Record<string, unknown>) => Promise<unknown>
let invoke: ReturnType<typeof vi.fn<Invoke>>

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'] })
  vi.setSystemTime(new Date('2026-03-20T10:00:00.000Z'))
  invoke = vi.fn<Invoke>().mockResolvedValue({ name: 'n', time: '2026-03-20T10:00:00.000Z', size: 1, taskCount: 1 })
  window.__NATIVE__ = { core: { invoke } }
})

afterEach(() => {
  delete window.__NATIVE__
  resetUnreadableRecord()
  vi.useRealTimers()
  vi.restoreAllMocks()
})

const handedOver = () =>
  invoke.mock.calls.filter(([cmd]) => cmd === 'write_backup').map(([, args]) => JSON.parse(String(args?.text)))

function render(data: BackupData) {
  return renderHook((props: BackupData) => useAutoBackup(props), { initialProps: data })
}

describe('automatic backups', () => {
  it('hands over the export text at start and the latest data 10 minutes after, however many changes', () => {
    const data = { tasks: makeTasks(['a']), customTags: ['mine'], customColumns: ['qa'] }
    const { rerender } = render(data)
    act(() => vi.advanceTimersByTime(0))
    expect(handedOver()).toEqual([
      { tasks: data.tasks, customTags: ['mine'], customColumns: ['qa'], exportedAt: '2026-03-20T10:00:00.000Z' },
    ])
    expect(invoke.mock.calls[0][1]?.text).toBe(JSON.stringify(handedOver()[0], null, 2))

    act(() => vi.advanceTimersByTime(60_000))
    rerender({ ...data, tasks: makeTasks(['a', 'b']) })
    rerender({ ...data, tasks: makeTasks(['a', 'b', 'c']), customTags: [] })
    act(() => vi.advanceTimersByTime(540_000 - 1))
    expect(handedOver()).toHaveLength(1)
    act(() => vi.advanceTimersByTime(1))
    expect(handedOver()).toHaveLength(2)
    expect(handedOver()[1]).toMatchObject({ tasks: makeTasks(['a', 'b', 'c']), customTags: [] })
  })

  it('after a start on an unreadable task list, waits for the first change', () => {
    keepUnreadable('vortak7_tasks', '{broken')
    const data = { tasks: makeTasks(['demo']), customTags: [], customColumns: [] }
    const { rerender } = render(data)
    act(() => vi.advanceTimersByTime(3_600_000))
    expect(handedOver()).toEqual([])
    rerender({ ...data, tasks: makeTasks(['demo', 'new']) })
    act(() => vi.advanceTimersByTime(0))
    expect(handedOver()).toHaveLength(1)
  })

  it('does nothing without the desktop program', () => {
    delete window.__NATIVE__
    const warn = vi.spyOn(console, 'warn')
    const { rerender } = render({ tasks: [], customTags: [], customColumns: [] })
    rerender({ tasks: makeTasks(['a']), customTags: [], customColumns: [] })
    act(() => vi.advanceTimersByTime(3_600_000))
    expect(warn).not.toHaveBeenCalled()
  })

  it('a refused hand-over is logged, and the next change tries again', async () => {
    invoke.mockRejectedValueOnce('Резервная копия не сохранена: нет места на диске')
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {})
    const { rerender } = render({ tasks: [], customTags: [], customColumns: [] })
    await act(async () => vi.advanceTimersByTime(0))
    expect(warn).toHaveBeenCalledWith('Failed to write a backup:', 'Резервная копия не сохранена: нет места на диске')
    rerender({ tasks: makeTasks(['a']), customTags: [], customColumns: [] })
    act(() => vi.advanceTimersByTime(600_000))
    expect(handedOver()).toHaveLength(2)
  })
})
