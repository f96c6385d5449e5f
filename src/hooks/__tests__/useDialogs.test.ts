import { act, renderHook } from '@testing-library/react'
import { describe, expect, it } from 'vitest'
import { makeTask } from '../../test/factories'
import type { Task } from '../../lib/task'
import { dialogsReducer, isCovered, useDialogs, type DialogKind, type OpenDialogs } from '../useDialogs'

describe('dialogs reducer', () => {
  it('keeps several dialogs open, one of each kind, the latest argument winning', () => {
    let state: OpenDialogs = {}
    state = dialogsReducer(state, { type: 'open', dialog: { kind: 'taskDetail', taskId: 'a' } })
    state = dialogsReducer(state, { type: 'open', dialog: { kind: 'taskForm', taskId: 'new', preset: { dueDate: '2026-05-01' } } })
    state = dialogsReducer(state, { type: 'open', dialog: { kind: 'taskDetail', taskId: 'b' } })
    expect(state).toEqual({
      taskDetail: { kind: 'taskDetail', taskId: 'b' },
      taskForm: { kind: 'taskForm', taskId: 'new', preset: { dueDate: '2026-05-01' } },
    })
  })

  it('toggles, closes several at once, and leaves the state alone when nothing it names is open', () => {
    let state: OpenDialogs = dialogsReducer({}, { type: 'toggle', dialog: { kind: 'guide' } })
    state = dialogsReducer(state, { type: 'open', dialog: { kind: 'tags' } })
    expect(Object.keys(state).sort()).toEqual(['guide', 'tags'])
    const unchanged = dialogsReducer(state, { type: 'close', kinds: ['taskForm', 'columns'] })
    expect(unchanged).toBe(state)
    state = dialogsReducer(state, { type: 'close', kinds: ['taskForm', 'guide'] })
    expect(state).toEqual({ tags: { kind: 'tags' } })
    state = dialogsReducer(state, { type: 'toggle', dialog: { kind: 'tags' } })
    expect(state).toEqual({})
  })
})

describe('isCovered', () => {
  const opened = (...kinds: DialogKind[]): OpenDialogs =>
    kinds.reduce<OpenDialogs>((state, kind) => dialogsReducer(state, { type: 'open', dialog: { kind } as never }), {})

  it.each<[string, OpenDialogs, DialogKind, DialogKind[], boolean]>([
    ['nothing open', {}, 'taskForm', [], false],
    ['the form itself open', opened('taskForm'), 'taskForm', [], false],
    ['tags over the form', opened('tags'), 'taskForm', [], true],
    ['columns over the form', opened('columns'), 'taskForm', [], true],
    ['export over the form', opened('exportImport'), 'taskForm', [], true],
    ['the detail over the form', opened('taskDetail'), 'taskForm', [], true],
    ['the guide over the form, not over itself', opened('guide'), 'guide', [], false],
    ['tags over the guide', opened('guide', 'tags'), 'guide', [], true],
    ['the detail lies under the guide', opened('taskDetail'), 'guide', [], false],
    ['a reminder dialog open but not drawn', opened('reminders'), 'taskForm', ['reminders'], false],
    ['a reminder dialog drawn', opened('reminders'), 'taskForm', [], true],
  ])('%s', (_name, open, kind, hidden, covered) => {
    expect(isCovered(open, kind, hidden)).toBe(covered)
  })
})

describe('useDialogs', () => {
  it('does not show a form or detail on a task that is gone, and keeps its operations', () => {
    const { result, rerender } = renderHook(({ tasks }: { tasks: Task[] }) => useDialogs(tasks), {
      initialProps: { tasks: [makeTask({ id: 'a' })] },
    })
    const { show, close, toggle } = result.current
    act(() => {
      show({ kind: 'taskDetail', taskId: 'a' })
      show({ kind: 'taskForm', taskId: 'a' })
      show({ kind: 'guide' })
    })
    expect(Object.keys(result.current.open).sort()).toEqual(['guide', 'taskDetail', 'taskForm'])

    rerender({ tasks: [] })
    expect(result.current.open).toEqual({ guide: { kind: 'guide' } })
    expect(result.current.show).toBe(show)
    expect(result.current.close).toBe(close)
    expect(result.current.toggle).toBe(toggle)

    act(() => show({ kind: 'taskForm', taskId: 'new' }))
    expect(result.current.open.taskForm).toEqual({ kind: 'taskForm', taskId: 'new' })
  })
})
