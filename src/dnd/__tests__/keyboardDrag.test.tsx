import { act, fireEvent, render, screen, waitFor } from '@testing-library/react'
import type { ReactElement, ReactNode } from 'react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import type { DropTargetKind } from '../../lib/dropDecision'
import type { Task } from '../../lib/task'
import { makeTask } from '../../test/factories'
import { DraggableTaskCard } from '../DraggableTaskCard'
import { TaskDndContext } from '../TaskDndContext'
import { useDropTarget } from '../useDropTarget'

// jsdom lays nothing out: each target says where it is drawn, and a card is
// drawn in its target's top-left corner; the overlay copy starts where the
// cards are, in the first target.
interface Place {
  id: string
  left: number
  top: number
}
const matrix: Place[] = [
  { id: 'q1', left: 0, top: 0 },
  { id: 'q2', left: 220, top: 0 },
  { id: 'q3', left: 0, top: 220 },
  { id: 'q4', left: 220, top: 220 },
]
const board: Place[] = [
  { id: 'backlog', left: 0, top: 0 },
  { id: 'inprogress', left: 220, top: 0 },
  { id: 'q1', left: 440, top: 0 },
]
const SIZE = 200

function rectOf(element: Element): DOMRect {
  const target = element.closest<HTMLElement>('[data-left]')
  if (!target) return element.matches('.task-card.overlay') ? new DOMRect(10, 10, 150, 40) : new DOMRect(0, 0, 0, 0)
  const left = Number(target.dataset.left)
  const top = Number(target.dataset.top)
  return element === target ? new DOMRect(left, top, SIZE, SIZE) : new DOMRect(left + 10, top + 10, 150, 40)
}

function Target({ place, kind, children }: { place: Place; kind: DropTargetKind; children?: ReactNode }): ReactElement {
  const { setNodeRef } = useDropTarget(place.id, kind)
  return (
    <div ref={setNodeRef} data-left={place.left} data-top={place.top}>
      {children}
    </div>
  )
}

const report = makeTask({ id: 't1', title: 'Отчёт' })
const estimate = makeTask({ id: 't2', title: 'Смета' })

function renderBoard(places: Place[], kind: DropTargetKind) {
  const moveTask = vi.fn()
  const onClick = vi.fn()
  const onToggle = vi.fn()
  const ignore = () => {}
  const tasks: Task[] = [report, estimate]
  render(
    <TaskDndContext tasks={tasks} moveTask={moveTask} customColumns={['q1']} soundEnabled={false}>
      {places.map((place, i) => (
        <Target key={place.id} place={place} kind={kind}>
          {i === 0 &&
            tasks.map((t) => (
              <DraggableTaskCard key={t.id} task={t} onEdit={ignore} onDelete={ignore} onToggle={onToggle} onClick={onClick} />
            ))}
        </Target>
      ))}
    </TaskDndContext>,
  )
  return { moveTask, onClick, onToggle }
}

const cardOf = (title: string) => {
  const card = screen.getByText(title).closest<HTMLElement>('.task-card:not(.overlay)')
  if (!card) throw new Error(`no card ${title}`)
  return card
}
const overlay = () => document.querySelector('.task-card.overlay')

/** Everything the live region has said since the board was drawn, in order. */
function listen(): string[] {
  const said: string[] = []
  const region = screen.getByRole('status')
  new MutationObserver(() => {
    const text = region.textContent ?? ''
    if (text !== '' && said.at(-1) !== text) said.push(text)
  }).observe(region, { childList: true, characterData: true, subtree: true })
  return said
}

// Keys go to the focused element and bubble to the document, where the
// drag listens once it has begun.
const press = (code: string, key = code) => fireEvent.keyDown(document.activeElement ?? document.body, { code, key })

/** Space on the focused card; resolves once the drag listens for its keys. */
async function pickUp(card: HTMLElement) {
  card.focus()
  press('Space', ' ')
  await waitFor(() => expect(overlay()).not.toBeNull())
  // The sensor starts listening in a task of its own after the start.
  await act(() => new Promise((resolve) => setTimeout(resolve)))
}

describe('carrying a card with the keyboard', () => {
  beforeEach(() => {
    vi.spyOn(console, 'log').mockImplementation(() => {})
    vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (this: HTMLElement) {
      return rectOf(this)
    })
  })
  afterEach(() => vi.restoreAllMocks())

  it.each([
    { name: 'right in the matrix', places: matrix, kind: 'quadrant' as const, keys: ['ArrowRight'], over: 'квадрант Q2 — ЗАПЛАНИРОВАТЬ', changes: { quadrant: 'q2' } },
    { name: 'down in the matrix', places: matrix, kind: 'quadrant' as const, keys: ['ArrowDown'], over: 'квадрант Q3 — ДЕЛЕГИРОВАТЬ', changes: { quadrant: 'q3' } },
    { name: 'right, down, left in the matrix', places: matrix, kind: 'quadrant' as const, keys: ['ArrowRight', 'ArrowDown', 'ArrowLeft'], over: 'квадрант Q3 — ДЕЛЕГИРОВАТЬ', changes: { quadrant: 'q3' } },
    { name: 'right on the board', places: board, kind: 'column' as const, keys: ['ArrowRight'], over: 'колонка В РАБОТЕ', changes: { status: 'inprogress', completed: false } },
    // A custom column called "q1" is a column: the drop decides by kind.
    { name: 'twice right on the board', places: board, kind: 'column' as const, keys: ['ArrowRight', 'ArrowRight'], over: 'колонка Q1', changes: { status: 'q1', completed: false } },
  ])('Space, $name, Space: moved as a drop there, each step announced', async ({ places, kind, keys, over, changes }) => {
    const { moveTask } = renderBoard(places, kind)
    const said = listen()
    await pickUp(cardOf('Смета'))
    for (const key of keys) press(key)
    await waitFor(() => expect(said.at(-1)).toBe(`Задача «Смета» над целью: ${over}.`))
    press('Space', ' ')
    await waitFor(() => expect(said.at(-1)).toBe(`Задача «Смета» перенесена, цель: ${over}.`))
    expect(said[0]).toMatch(/^Задача «Смета» поднята\./)
    expect(moveTask.mock.calls).toEqual([['t2', changes]])
  })

  it('Escape puts the card back where it was, and says so', async () => {
    const { moveTask } = renderBoard(matrix, 'quadrant')
    const said = listen()
    await pickUp(cardOf('Отчёт'))
    press('ArrowDown')
    await waitFor(() => expect(said.at(-1)).toContain('над целью: квадрант Q3'))
    press('Escape')
    await waitFor(() => expect(said.at(-1)).toBe('Перенос отменён, задача «Отчёт» осталась на месте.'))
    await waitFor(() => expect(overlay()).toBeNull())
    expect(moveTask).not.toHaveBeenCalled()
  })

  it('Enter while a card is carried neither opens it nor drops it', async () => {
    const { moveTask, onClick } = renderBoard(matrix, 'quadrant')
    await pickUp(cardOf('Отчёт'))
    press('ArrowRight')
    press('Enter')
    expect(onClick).not.toHaveBeenCalled()
    expect(overlay()).not.toBeNull()
    press('Space', ' ')
    await waitFor(() => expect(moveTask).toHaveBeenCalledWith('t1', { quadrant: 'q2' }))
  })

  it('Enter on a card opens it; keys on its buttons neither open nor pick it up', async () => {
    const { onClick } = renderBoard(matrix, 'quadrant')
    const card = cardOf('Отчёт')
    card.focus()
    press('Enter')
    expect(onClick.mock.calls).toEqual([['t1']])

    const check = card.querySelector<HTMLElement>('.tc-check')
    check?.focus()
    press('Enter')
    press('Space', ' ')
    await act(() => new Promise((resolve) => setTimeout(resolve)))
    expect(onClick).toHaveBeenCalledTimes(1)
    expect(overlay()).toBeNull()
  })

  it('a card tells a screen reader how it is carried', () => {
    renderBoard(matrix, 'quadrant')
    const card = cardOf('Отчёт')
    expect(card).toHaveAttribute('aria-roledescription', 'перемещаемая задача')
    expect(card).toHaveAccessibleDescription(/пробел.*стрелками.*Escape/)
  })
})
