import type { DragEndEvent, DragStartEvent } from '@dnd-kit/core'
import { act, renderHook } from '@testing-library/react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import type { Task } from '../../lib/task'
import { makeTask } from '../../test/factories'
import { useTaskDrag, type TaskDragInputs } from '../useTaskDrag'

const critical: Task = makeTask({ id: 't1', priority: 'critical', status: 'review' })

function start(id: string): DragStartEvent {
  return { active: { id } } as unknown as DragStartEvent
}

function end(id: string, over: { id: string; kind?: string } | null): DragEndEvent {
  return {
    active: { id },
    over: over && { id: over.id, data: { current: over.kind ? { kind: over.kind } : undefined } },
  } as unknown as DragEndEvent
}

describe('useTaskDrag', () => {
  let log: ReturnType<typeof vi.spyOn>

  beforeEach(() => {
    log = vi.spyOn(console, 'log').mockImplementation(() => {})
  })
  afterEach(() => log.mockRestore())

  function setup(overrides: Partial<TaskDragInputs> = {}) {
    const moveTask = vi.fn()
    const playSound = vi.fn()
    const inputs: TaskDragInputs = { tasks: [critical], moveTask, customColumns: ['qa', 'q1'], soundEnabled: true, playSound, ...overrides }
    const hook = renderHook((props: TaskDragInputs) => useTaskDrag(props), { initialProps: inputs })
    return { ...hook, moveTask, playSound, inputs }
  }

  it('copies the task at drag start and logs it', () => {
    const { result } = setup()
    act(() => result.current.handleDragStart(start('t1')))
    expect(result.current.draggedTask).toBe(critical)
    expect(log).toHaveBeenCalledWith('[DnD] Drag start:', 't1')
  })

  it('a task not found shows no copy, and its drop is still handled', () => {
    const { result, moveTask } = setup()
    act(() => result.current.handleDragStart(start('gone')))
    expect(result.current.draggedTask).toBeNull()
    act(() => result.current.handleDragEnd(end('gone', { id: 'q2', kind: 'quadrant' })))
    expect(moveTask).toHaveBeenCalledWith('gone', { quadrant: 'q2' })
  })

  it.each([
    { name: 'quadrant: only the quadrant, priority and status stay', over: { id: 'q4', kind: 'quadrant' }, changes: { quadrant: 'q4' }, line: ['[DnD] Matrix Drop:', 't1', '->', 'q4'] },
    { name: 'into done: completed', over: { id: 'done', kind: 'column' }, changes: { status: 'done', completed: true }, line: ['[DnD] Kanban Drop:', 't1', '->', 'done'] },
    { name: 'its own column: written again', over: { id: 'review', kind: 'column' }, changes: { status: 'review', completed: false }, line: ['[DnD] Kanban Drop:', 't1', '->', 'review'] },
    { name: 'custom column "qa"', over: { id: 'qa', kind: 'column' }, changes: { status: 'qa', completed: false }, line: ['[DnD] Kanban Drop:', 't1', '->', 'qa'] },
    { name: 'custom column "q1" is a column', over: { id: 'q1', kind: 'column' }, changes: { status: 'q1', completed: false }, line: ['[DnD] Kanban Drop:', 't1', '->', 'q1'] },
  ])('$name', ({ over, changes, line }) => {
    const { result, moveTask, playSound } = setup()
    act(() => result.current.handleDragStart(start('t1')))
    act(() => result.current.handleDragEnd(end('t1', over)))
    expect(log).toHaveBeenCalledWith('[DnD] Drag end:', { id: 't1', overId: over.id })
    expect(log).toHaveBeenCalledWith(...line)
    expect(moveTask).toHaveBeenCalledExactlyOnceWith('t1', changes)
    expect(playSound).toHaveBeenCalledOnce()
    expect(result.current.draggedTask).toBeNull()
  })

  it('a drop on nothing changes nothing and plays nothing', () => {
    const { result, moveTask, playSound } = setup()
    act(() => result.current.handleDragStart(start('t1')))
    act(() => result.current.handleDragEnd(end('t1', null)))
    expect(log).toHaveBeenCalledWith('[DnD] Drag end:', { id: 't1', overId: undefined })
    expect(moveTask).not.toHaveBeenCalled()
    expect(playSound).not.toHaveBeenCalled()
    expect(result.current.draggedTask).toBeNull()
  })

  it('with the sound switched off a drop is written without the click, and switching back on is heard', () => {
    const { result, rerender, moveTask, playSound, inputs } = setup({ soundEnabled: false })
    act(() => result.current.handleDragEnd(end('t1', { id: 'q2', kind: 'quadrant' })))
    expect(moveTask).toHaveBeenCalledOnce()
    expect(playSound).not.toHaveBeenCalled()
    rerender({ ...inputs, soundEnabled: true })
    act(() => result.current.handleDragEnd(end('t1', { id: 'q3', kind: 'quadrant' })))
    expect(playSound).toHaveBeenCalledOnce()
  })

  it('a cancelled drag clears the copy and writes nothing', () => {
    const { result, moveTask } = setup()
    act(() => result.current.handleDragStart(start('t1')))
    act(() => result.current.handleDragCancel())
    expect(result.current.draggedTask).toBeNull()
    expect(moveTask).not.toHaveBeenCalled()
  })
})
