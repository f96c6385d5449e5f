import { act, render } from '@testing-library/react'
import { describe, expect, it, vi } from 'vitest'
import type { Task } from '../../lib/task'
import { FIRST_BATCH } from '../../hooks/useProgressiveCount'
import { MatrixView } from '../MatrixView'

function task(id: string, quadrant: string, title = id): Task {
  return { id, title, priority: 'low', status: 'backlog', quadrant, completed: false, createdAt: '' }
}

const noop = vi.fn()

function renderMatrix(tasks: Task[], filterTasks = (list: readonly Task[]) => [...list]) {
  const { container } = render(
    <MatrixView tasks={tasks} filterTasks={filterTasks} onEdit={noop} onDelete={noop} onToggle={noop} onClick={noop} />,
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
  it('draws a first batch at once and the rest in later batches, counting all from the start', async () => {
    vi.useFakeTimers()
    try {
      const many = Array.from({ length: 300 }, (_, i) => task(`t${i}`, 'q2'))
      const { cardIds, count } = renderMatrix(many)
      expect(count('q2')).toBe('300')
      expect(cardIds('q2')).toHaveLength(FIRST_BATCH)
      for (let step = 0; step < 10 && cardIds('q2').length < many.length; step++) {
        act(() => vi.advanceTimersByTime(0))
      }
      expect(cardIds('q2')).toEqual(many.map((t) => t.id))
    } finally {
      vi.useRealTimers()
    }
  })
})
