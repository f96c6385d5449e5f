import { act, renderHook } from '@testing-library/react'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { exportText, planImport } from '../../lib/exportData'
import type { TaskFields } from '../../lib/task'
import { useTaskStore } from '../useTaskStore'

const fields = (title: string): TaskFields => ({ title, priority: 'low', status: 'backlog', quadrant: 'q4', tags: [], completed: false })

describe('adding many tasks at once', () => {
  afterEach(() => {
    vi.useRealTimers()
  })

  it('appends them all in one change, in order, each with its own id', () => {
    vi.useFakeTimers()
    window.localStorage.setItem('vortak7_tasks', JSON.stringify([{ ...fields('old'), id: 'old', createdAt: '2026-01-01T00:00:00.000Z' }]))
    const { result } = renderHook(() => useTaskStore())
    const many = Array.from({ length: 20_000 }, (_, i) => fields(`t${i}`))
    act(() => {
      result.current.addTasks([...many, { ...fields('with id'), id: 'x', createdAt: 'y' } as TaskFields])
    })
    const list = result.current.tasks
    expect(list).toHaveLength(20_002)
    expect(list[0].id).toBe('old')
    expect(list[1].title).toBe('t0')
    expect(list[20_000].title).toBe('t19999')
    // Ids drawn in one millisecond still differ; given ids and times are replaced.
    expect(new Set(list.map((t) => t.id)).size).toBe(20_002)
    expect(list[20_001].id).not.toBe('x')
    expect(list[20_001].createdAt).toMatch(/^\d{4}-\d{2}-\d{2}T/)
    act(() => vi.advanceTimersByTime(2_000))
    expect(JSON.parse(window.localStorage.getItem('vortak7_tasks')!)).toHaveLength(20_002)
  })

  it('an imported recurring task keeps its rule, written after createdAt as the export has it', async () => {
    window.localStorage.setItem('vortak7_tasks', '[]')
    const { result } = renderHook(() => useTaskStore())
    const recurrence = { rule: 'FREQ=MONTHLY;BYDAY=+2TU;COUNT=6', from: 'completion' } as const
    const plan = planImport(exportText({ tasks: [{ ...fields('из файла'), recurrence, dueDate: '2026-03-10', id: 'a', createdAt: 'b' }] }))
    expect(plan.ok).toBe(true)
    if (!plan.ok) return
    await act(async () => {
      await result.current.importTasks(plan.plan.tasks ?? [])
    })
    const [task] = result.current.tasks
    expect(task.recurrence).toEqual(recurrence)
    expect(Object.keys(task).slice(-3)).toEqual(['id', 'createdAt', 'recurrence'])
  })
})
