import { act, renderHook } from '@testing-library/react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import * as sounds from '../../lib/sounds'
import type { Task } from '../../lib/task'
import { makeTask } from '../../test/factories'
import { useDialogs } from '../useDialogs'
import { useReminders } from '../useReminders'

const today = new Date(2026, 2, 10, 9, 0)
const due = (id: string, dueDate: string, fields: Partial<Task> = {}) => makeTask({ id, dueDate, ...fields })

function setup(initial: Task[]) {
  return renderHook(
    ({ tasks }) => {
      const dialogs = useDialogs(tasks)
      return { reminders: useReminders(tasks, dialogs), dialogs }
    },
    { initialProps: { tasks: initial } },
  )
}

describe('reminder check', () => {
  let chime: ReturnType<typeof vi.spyOn>
  beforeEach(() => {
    vi.useFakeTimers({ now: today })
    chime = vi.spyOn(sounds, 'playReminderSound').mockImplementation(() => undefined)
  })
  afterEach(() => {
    vi.useRealTimers()
    vi.restoreAllMocks()
  })

  it('runs 2 s after the list loads, lists what is due, opens the dialog and chimes', () => {
    const { result } = setup([due('late', '2026-03-09'), due('later', '2026-03-12')])
    act(() => vi.advanceTimersByTime(1999))
    expect(result.current.reminders.reminderTasks).toEqual([])
    act(() => vi.advanceTimersByTime(1))
    expect(result.current.reminders.reminderTasks.map((t) => t.id)).toEqual(['late'])
    expect(result.current.reminders.reminderOpen).toBe(true)
    expect(chime).toHaveBeenCalledTimes(1)
  })

  it('two changes 1 s apart lead to one check, 2 s after the second', () => {
    const { result, rerender } = setup([])
    act(() => vi.advanceTimersByTime(1000))
    rerender({ tasks: [due('a', '2026-03-10')] })
    act(() => vi.advanceTimersByTime(1000))
    rerender({ tasks: [due('a', '2026-03-10'), due('b', '2026-03-08')] })
    act(() => vi.advanceTimersByTime(1999))
    expect(chime).not.toHaveBeenCalled()
    act(() => vi.advanceTimersByTime(1))
    expect(chime).toHaveBeenCalledTimes(1)
    expect(result.current.reminders.reminderTasks.map((t) => t.id)).toEqual(['a', 'b'])
  })

  it('a check that finds nothing empties the list and the status bar offer', () => {
    const { result, rerender } = setup([due('a', '2026-03-10')])
    act(() => vi.advanceTimersByTime(2000))
    act(() => result.current.reminders.closeReminders())
    expect(result.current.reminders.reminderTasks).toHaveLength(1)
    rerender({ tasks: [due('a', '2026-03-10', { completed: true })] })
    act(() => vi.advanceTimersByTime(2000))
    expect(result.current.reminders.reminderTasks).toEqual([])
    expect(result.current.reminders.reminderOpen).toBe(false)
    // Something due again opens the dialog again.
    rerender({ tasks: [due('c', '2026-03-01')] })
    act(() => vi.advanceTimersByTime(2000))
    expect(result.current.reminders.reminderOpen).toBe(true)
  })

  it('with sound off the dialog opens without the chime', () => {
    const { result } = setup([due('a', '2026-03-10')])
    act(() => result.current.reminders.toggleSound())
    act(() => vi.advanceTimersByTime(2000))
    expect(result.current.reminders.reminderOpen).toBe(true)
    expect(chime).not.toHaveBeenCalled()
  })

  it('leaving the page cancels a pending check', () => {
    const { unmount } = setup([due('a', '2026-03-10')])
    unmount()
    act(() => vi.advanceTimersByTime(5000))
    expect(chime).not.toHaveBeenCalled()
  })
})
