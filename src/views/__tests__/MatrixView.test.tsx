import { act, render } from '@testing-library/react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import type { Task } from '../../lib/task'
import { FIRST_REVEALED, NEXT_REVEALED } from '../../hooks/useRevealedCount'
import { makeTask } from '../../test/factories'
import { stubIntersectionObserver } from '../../test/intersectionObserverStub'
import { MatrixView } from '../MatrixView'
import { BLOCK_SIZE } from '../cardBlocks'

const task = (id: string, quadrant: string, title = id) => makeTask({ id, quadrant, title })

const noop = vi.fn()
const cardActions = { onEdit: noop, onDelete: noop, onToggle: noop, onClick: noop }
const overdueNow = new Date()

function renderMatrix(tasks: Task[], filterTasks = (list: readonly Task[]) => [...list]) {
  const { container } = render(
    <MatrixView tasks={tasks} filterTasks={filterTasks} cardActions={cardActions} overdueNow={overdueNow} />,
  )
  const cardIds = (q: string) =>
    [...container.querySelectorAll(`#${q}-tasks .task-card`)].map((c) => c.getAttribute('data-id'))
  const count = (q: string) => container.querySelector(`#${q}-count`)?.textContent
  return { container, cardIds, count }
}

describe('MatrixView', () => {
  it('draws the four quadrants in order with their classes and data attribute', () => {
    const { container } = renderMatrix([])
    const root = container.querySelector('#view-matrix')
    expect(root).toHaveClass('view', 'active')
    const quadrants = [...container.querySelectorAll('.matrix-grid > .quadrant')]
    expect(quadrants.map((q) => q.getAttribute('data-quadrant'))).toEqual(['q1', 'q2', 'q3', 'q4'])
    quadrants.forEach((q, i) => expect(q).toHaveClass('quadrant', `q${i + 1}`, 'corner-deco'))
    expect([...container.querySelectorAll('.matrix-label-col')].map((l) => l.textContent)).toEqual(['СРОЧНО', 'НЕ СРОЧНО'])
  })

  it('places tasks by quadrant in list order; an unknown quadrant shows nowhere', () => {
    const { cardIds, count, container } = renderMatrix([
      task('a', 'q2'),
      task('b', 'q1'),
      task('c', 'q2'),
      task('d', 'q7'),
    ])
    expect(cardIds('q1')).toEqual(['b'])
    expect(cardIds('q2')).toEqual(['a', 'c'])
    expect(count('q2')).toBe('2')
    expect(container.querySelector('[data-id="d"]')).toBeNull()
  })

  it('an empty quadrant counts 0 and shows the empty state', () => {
    const { count, container } = renderMatrix([task('a', 'q1')])
    expect(count('q3')).toBe('0')
    expect(container.querySelector('#q3-tasks .empty-state')).toHaveTextContent('НЕТ ЗАДАЧ В КВАДРАНТЕ')
    expect(container.querySelector('#q1-tasks .empty-state')).toBeNull()
  })

  it('counts and lists only what the filter passes', () => {
    const onlyA = (list: readonly Task[]) => list.filter((t) => t.title.startsWith('A'))
    const { count, cardIds, container } = renderMatrix([task('1', 'q1', 'Alpha'), task('2', 'q1', 'Beta'), task('3', 'q4', 'Bravo')], onlyA)
    expect(count('q1')).toBe('1')
    expect(cardIds('q1')).toEqual(['1'])
    expect(count('q4')).toBe('0')
    expect(container.querySelector('#q4-tasks .empty-state')).not.toBeNull()
  })
})

describe('MatrixView with a long list', () => {
  const many = Array.from({ length: 300 }, (_, i) => task(`t${i}`, 'q2', i % 2 ? `odd ${i}` : `even ${i}`))
  const all = (list: readonly Task[]) => [...list]

  function renderGrowing(tasks: Task[], filterTasks: (list: readonly Task[]) => Task[]) {
    const ui = (t: Task[], f: typeof filterTasks) => (
      <MatrixView tasks={t} filterTasks={f} cardActions={cardActions} overdueNow={overdueNow} />
    )
    const view = render(ui(tasks, filterTasks))
    const cardIds = () => [...view.container.querySelectorAll('#q2-tasks .task-card')].map((c) => c.getAttribute('data-id'))
    const drain = () => {
      for (let step = 0; step < 20; step++) act(() => vi.advanceTimersByTime(0))
    }
    return { cardIds, drain, update: (t: Task[], f: typeof filterTasks) => view.rerender(ui(t, f)), container: view.container }
  }

  beforeEach(() => vi.useFakeTimers())
  afterEach(() => vi.useRealTimers())

  it('draws a first batch at once and the rest in later batches, counting all from the start', () => {
    const { cardIds, drain, container } = renderGrowing(many, all)
    expect(container.querySelector('#q2-count')?.textContent).toBe('300')
    expect(cardIds()).toHaveLength(FIRST_REVEALED)
    drain()
    expect(cardIds()).toEqual(many.map((t) => t.id))
  })

  it('keeps every drawn card when only the task list changes', () => {
    const { cardIds, drain, update } = renderGrowing(many, all)
    drain()
    const changed = many.map((t, i) => (i === 250 ? { ...t, completed: true } : t))
    update(changed, all)
    expect(cardIds()).toHaveLength(300)
  })

  it('groups the cards of a quadrant in blocks of at most BLOCK_SIZE, in list order', () => {
    const { cardIds, drain, container } = renderGrowing(many, all)
    drain()
    const blocks = [...container.querySelectorAll('#q2-tasks > .q-block')]
    expect(blocks).toHaveLength(Math.ceil(many.length / BLOCK_SIZE))
    blocks.forEach((block) => {
      expect(block.querySelectorAll(':scope > .task-card').length).toBeLessThanOrEqual(BLOCK_SIZE)
    })
    expect(container.querySelectorAll('#q2-tasks .task-card')).toHaveLength(many.length)
    expect(cardIds()).toEqual(many.map((t) => t.id))
  })

  it('keeps the order across blocks when a task early in the list is removed or added', () => {
    const { cardIds, drain, update } = renderGrowing(many, all)
    drain()
    const removed = many.filter((_, i) => i !== 3)
    update(removed, all)
    expect(cardIds()).toEqual(removed.map((t) => t.id))
    const added = [task('new', 'q2'), ...removed]
    update(added, all)
    expect(cardIds()).toEqual(added.map((t) => t.id))
  })

  it('updates an edited card in place; no card element is replaced', () => {
    const { drain, update, container } = renderGrowing(many, all)
    drain()
    const before = [...container.querySelectorAll('#q2-tasks .task-card')]
    const changed = many.map((t, i) => (i === 250 ? { ...t, title: 'renamed' } : t))
    update(changed, all)
    const after = [...container.querySelectorAll('#q2-tasks .task-card')]
    expect(after[250]).toHaveTextContent('renamed')
    expect(after.filter((card, i) => card !== before[i])).toEqual([])
  })

  it('starts over in batches when the filter changes', () => {
    const { cardIds, drain, update } = renderGrowing(many, all)
    drain()
    const odd = (list: readonly Task[]) => list.filter((t) => t.title.startsWith('odd'))
    update(many, odd)
    expect(cardIds()).toHaveLength(FIRST_REVEALED)
    drain()
    expect(cardIds()).toEqual(many.filter((t) => t.title.startsWith('odd')).map((t) => t.id))
  })
})

describe('MatrixView near the window', () => {
  // Stands in for the browser's observer: the test says when the end of a
  // quadrant's drawn part comes into reach of the window.
  const observers = stubIntersectionObserver()

  it('draws a first batch of a long quadrant and more only as its end comes into reach of the window', () => {
    const many = Array.from({ length: 300 }, (_, i) => task(`t${i}`, 'q3'))
    const { cardIds, count } = renderMatrix([task('short', 'q1'), ...many])
    expect(count('q3')).toBe('300')
    expect(cardIds('q3')).toEqual(many.slice(0, FIRST_REVEALED).map((t) => t.id))
    expect(cardIds('q1')).toEqual(['short'])
    // One observer, for the one quadrant with more to draw, watching the window.
    expect(observers).toHaveLength(1)
    expect(observers[0].root).toBeNull()
    const report = (isIntersecting: boolean) =>
      act(() => observers[0].callback([{ isIntersecting } as IntersectionObserverEntry], {} as IntersectionObserver))
    report(false)
    expect(cardIds('q3')).toHaveLength(FIRST_REVEALED)
    report(true)
    expect(cardIds('q3')).toEqual(many.slice(0, FIRST_REVEALED + NEXT_REVEALED).map((t) => t.id))
  })
})
