import { fireEvent, render, screen, waitFor } from '@testing-library/react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import type { Task } from '../../lib/task'
import { makeTask } from '../../test/factories'
import { DraggableTaskCard } from '../DraggableTaskCard'
import { TaskDndContext } from '../TaskDndContext'

const task: Task = makeTask({ id: 't1', title: 'Отчёт' })
const other: Task = makeTask({ id: 't2', title: 'Смета' })
const ignore = () => {}

function board() {
  return render(
    <TaskDndContext tasks={[task, other]} moveTask={vi.fn()} customColumns={[]} soundEnabled={false}>
      {[task, other].map((t) => (
        <DraggableTaskCard key={t.id} task={t} onEdit={ignore} onDelete={ignore} onToggle={ignore} onClick={ignore} />
      ))}
    </TaskDndContext>,
  )
}

const cardOf = (title: string) => {
  const card = screen.getByText(title).closest('.task-card')
  if (!card) throw new Error(`no card ${title}`)
  return card
}

const move = (x: number, y: number) => fireEvent(document, new MouseEvent('mousemove', { bubbles: true, clientX: x, clientY: y }))
// Releases the mouse and waits for the overlay's glide back to end.
async function release() {
  fireEvent(document, new MouseEvent('mouseup', { bubbles: true, clientX: 40, clientY: 40 }))
  await waitFor(() => expect(overlay()).toBeNull())
}
const loggedStarts = (log: { mock: { calls: unknown[][] } }) => log.mock.calls.filter((c) => c[0] === '[DnD] Drag start:').map((c) => c[1])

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
    const card = cardOf('Отчёт')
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

  it('picks up the card that was pressed, whichever was pressed before', async () => {
    board()
    fireEvent.mouseDown(cardOf('Отчёт'), { button: 0, clientX: 10, clientY: 10 })
    fireEvent.mouseUp(document, { clientX: 10, clientY: 10 })
    fireEvent.mouseDown(cardOf('Смета'), { button: 0, clientX: 10, clientY: 10 })
    move(30, 30)
    expect(overlay()?.textContent).toContain('Смета')
    await release()
    fireEvent.mouseDown(cardOf('Отчёт'), { button: 0, clientX: 10, clientY: 10 })
    move(30, 30)
    expect(overlay()?.textContent).toContain('Отчёт')
    await release()
    expect(loggedStarts(log)).toEqual(['t2', 't1'])
  })

  it('keeps the card being dragged when another card is touched meanwhile', async () => {
    board()
    fireEvent.mouseDown(cardOf('Отчёт'), { button: 0, clientX: 10, clientY: 10 })
    move(30, 30)
    fireEvent.touchStart(cardOf('Смета'), { touches: [{ clientX: 5, clientY: 5 }] })
    move(40, 40)
    expect(overlay()?.textContent).toContain('Отчёт')
    await release()
    expect(loggedStarts(log)).toEqual(['t1'])
  })

  it('starts nothing from a press on a card button or with another mouse button', async () => {
    board()
    fireEvent.mouseDown(cardOf('Отчёт').querySelector('.tc-check') as Element, { button: 0, clientX: 10, clientY: 10 })
    move(30, 30)
    await release()
    fireEvent.mouseDown(cardOf('Смета'), { button: 2, clientX: 10, clientY: 10 })
    move(30, 30)
    await release()
    expect(overlay()).toBeNull()
    expect(loggedStarts(log)).toEqual([])
  })
})
