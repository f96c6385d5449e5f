import { act, renderHook } from '@testing-library/react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import type { Task } from '../../lib/task'
import { useTaskStore } from '../useTaskStore'

const KEY = 'vortak7_tasks'
const stored = () => JSON.parse(window.localStorage.getItem(KEY) ?? 'null') as Task[]
const newFields = { title: 'Новая', priority: 'low', status: 'backlog', quadrant: 'q4', tags: [], completed: false }

afterEach(() => vi.restoreAllMocks())

describe('useTaskStore start-up', () => {
  it('seeds the six demonstration tasks on empty storage and stores them at once', () => {
    const { result } = renderHook(() => useTaskStore())
    expect(result.current.tasks.map((t) => t.id)).toEqual(['demo_1', 'demo_2', 'demo_3', 'demo_4', 'demo_5', 'demo_6'])
    expect(stored()).toEqual(result.current.tasks)
    expect(result.current.tasks.filter((t) => t.completed).map((t) => t.id)).toEqual(['demo_5'])
  })

  it('treats an empty text as nothing stored', () => {
    window.localStorage.setItem(KEY, '')
    const { result } = renderHook(() => useTaskStore())
    expect(result.current.tasks).toHaveLength(6)
  })

  it('keeps a stored "[]" as an empty list, without seeding', () => {
    window.localStorage.setItem(KEY, '[]')
    const { result } = renderHook(() => useTaskStore())
    expect(result.current.tasks).toEqual([])
    expect(window.localStorage.getItem(KEY)).toBe('[]')
  })

  it.each([
    ['malformed JSON', '[{"id":'],
    ['JSON that is not a list', '{"id":"x"}'],
    ['a JSON text', '"tasks"'],
  ])('replaces %s with the demonstration set at the first save', (_name, raw) => {
    window.localStorage.setItem(KEY, raw)
    const { result } = renderHook(() => useTaskStore())
    expect(result.current.tasks).toHaveLength(6)
    expect(stored().map((t) => t.id)).toEqual(result.current.tasks.map((t) => t.id))
  })

  it('keeps stored records as they are, with unknown fields', () => {
    const record = { id: 'x1', title: 'T', priority: 'low', status: 'qa', quadrant: 'q9', completed: false, createdAt: 'c', extra: 7 }
    window.localStorage.setItem(KEY, JSON.stringify([record]))
    const { result } = renderHook(() => useTaskStore())
    expect(result.current.tasks).toEqual([record])
  })

  it('falls back to the demonstration set when storage cannot be read', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError')
    })
    const { result } = renderHook(() => useTaskStore())
    expect(result.current.tasks).toHaveLength(6)
  })
})

describe('useTaskStore operations', () => {
  // A change reaches storage a little after it; this lets that time pass.
  beforeEach(() => {
    vi.useFakeTimers()
  })
  afterEach(() => {
    vi.useRealTimers()
  })
  const written = () => act(() => vi.advanceTimersByTime(2_000))

  const start = () => {
    window.localStorage.setItem(KEY, '[]')
    return renderHook(() => useTaskStore())
  }

  it('addTask gives its own id and creation time, ignoring those passed in', () => {
    const { result } = start()
    let added: Task | undefined
    act(() => {
      added = result.current.addTask({ ...newFields, id: 'forged', createdAt: '1999-01-01T00:00:00.000Z' })
    })
    written()
    expect(added?.id).not.toBe('forged')
    expect(added?.id).toMatch(/^[0-9a-z]+_[0-9a-z]{0,5}$/)
    expect(added?.createdAt).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/)
    expect(added?.createdAt).not.toBe('1999-01-01T00:00:00.000Z')
    expect(stored()).toEqual([added])
  })

  it('updateTask with undefined removes the field from the stored JSON', () => {
    const { result } = start()
    let id = ''
    act(() => {
      id = result.current.addTask({ ...newFields, dueDate: '2026-03-07', dueTime: '18:00' }).id
    })
    act(() => result.current.updateTask(id, { dueDate: undefined, title: 'Changed' }))
    written()
    const raw = window.localStorage.getItem(KEY) ?? ''
    expect(raw).not.toContain('dueDate')
    expect(stored()[0]).toMatchObject({ title: 'Changed', dueTime: '18:00' })
  })

  it('toggleComplete twice restores completed and never touches status', () => {
    const { result } = start()
    let id = ''
    act(() => {
      id = result.current.addTask({ ...newFields, status: 'review' }).id
    })
    act(() => result.current.toggleComplete(id))
    written()
    expect(stored()[0]).toMatchObject({ completed: true, status: 'review' })
    act(() => result.current.toggleComplete(id))
    written()
    expect(stored()[0]).toMatchObject({ completed: false, status: 'review' })
  })

  it('a missing completed flag toggles to true', () => {
    window.localStorage.setItem(KEY, JSON.stringify([{ id: 'a', title: 'T' }]))
    const { result } = renderHook(() => useTaskStore())
    act(() => result.current.toggleComplete('a'))
    expect(result.current.tasks[0].completed).toBe(true)
  })

  it('several operations in one event apply in order on the latest list', () => {
    const { result } = start()
    act(() => {
      const a = result.current.addTask({ ...newFields, title: 'A' })
      const b = result.current.addTask({ ...newFields, title: 'B' })
      result.current.toggleComplete(a.id)
      result.current.moveTask(b.id, { quadrant: 'q1' })
      result.current.deleteTask(a.id)
    })
    written()
    expect(stored()).toEqual([expect.objectContaining({ title: 'B', quadrant: 'q1', completed: false })])
  })

  it('keeps the identity of its operations across renders', () => {
    const { result, rerender } = start()
    const first = result.current
    act(() => {
      first.addTask(newFields)
    })
    rerender()
    for (const op of ['addTask', 'updateTask', 'deleteTask', 'toggleComplete', 'moveTask'] as const) {
      expect(result.current[op]).toBe(first[op])
    }
  })

  it('an unknown id changes nothing and writes nothing', () => {
    const { result } = start()
    const before = result.current.tasks
    const setItem = vi.spyOn(Storage.prototype, 'setItem')
    for (const op of ['deleteTask', 'toggleComplete'] as const) act(() => result.current[op]('nope'))
    act(() => result.current.updateTask('nope', { title: 'x' }))
    written()
    expect(result.current.tasks).toBe(before)
    expect(setItem).not.toHaveBeenCalledWith(KEY, expect.anything())
  })

  it('a failed write logs an error and reports it; the next change writes the whole list', () => {
    window.localStorage.setItem(KEY, '[]')
    const report = vi.fn()
    const { result } = renderHook(() => useTaskStore(report))
    const error = vi.spyOn(console, 'error').mockImplementation(() => {})
    const quota = new DOMException('full', 'QuotaExceededError')
    const setItem = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw quota
    })
    act(() => {
      result.current.addTask({ ...newFields, title: 'A' })
    })
    written()
    expect(error).toHaveBeenCalledWith('Failed to save tasks:', quota)
    expect(report).toHaveBeenLastCalledWith(KEY, false, expect.any(Function))
    expect(result.current.tasks).toHaveLength(1)
    expect(window.localStorage.getItem(KEY)).toBe('[]')

    setItem.mockRestore()
    act(() => {
      result.current.addTask({ ...newFields, title: 'B' })
    })
    written()
    expect(stored().map((t) => t.title)).toEqual(['A', 'B'])
    expect(report).toHaveBeenLastCalledWith(KEY, true)
  })
})
