import { fireEvent, render, screen } from '@testing-library/react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import type { Task } from '../../lib/task'
import { makeTask } from '../../test/factories'
import { DraggableTaskCard } from '../DraggableTaskCard'
import { TaskDndContext } from '../TaskDndContext'

const task: Task = makeTask({ id: 't1', title: 'Отчёт' })
const ignore = () => {}

function board() {
  return render(
    <TaskDndContext tasks={[task]} moveTask={vi.fn()} customColumns={[]} soundEnabled={false}>
      <DraggableTaskCard task={task} onEdit={ignore} onDelete={ignore} onToggle={ignore} onClick={ignore} />
    </TaskDndContext>,
  )
}

const overlay = () => document.querySelector('.task-card.overlay')

describe('TaskDndContext', () => {
  let log: ReturnType<typeof vi.spyOn>
  const reactAct = globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }
  let actEnvironment: boolean | undefined

  beforeEach(() => {
    log = vi.spyOn(console, 'log').mockImplementation(() => {})
    actEnvironment = reactAct.IS_REACT_ACT_ENVIRONMENT
  })
  afterEach(() => {
    log.mockRestore()
    reactAct.IS_REACT_ACT_ENVIRONMENT = actEnvironment
  })

  it('draws the overlay within the move that starts the drag, before the browser can paint', () => {
    board()
    const card = screen.getByText('Отчёт').closest('.task-card')
    if (!card) throw new Error('no card')
    fireEvent.mouseDown(card, { button: 0, clientX: 10, clientY: 10 })
    // Outside act(): React schedules as the page would, so only a render
    // made during the event itself is in the DOM when the event returns.
    reactAct.IS_REACT_ACT_ENVIRONMENT = false
    document.dispatchEvent(new MouseEvent('mousemove', { bubbles: true, clientX: 12, clientY: 11 }))
    expect(overlay()).toBeNull() // short of the 5 px threshold: still a click
    document.dispatchEvent(new MouseEvent('mousemove', { bubbles: true, clientX: 20, clientY: 16 }))
    expect(overlay()).not.toBeNull()
    expect(overlay()?.textContent).toContain('Отчёт')
    document.dispatchEvent(new MouseEvent('mouseup', { bubbles: true, clientX: 20, clientY: 16 }))
  })
})
