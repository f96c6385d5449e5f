import { act, fireEvent, render } from '@testing-library/react'
import { describe, expect, it, vi } from 'vitest'
import type { Task } from '../../lib/task'
import { FIRST_REVEALED, NEXT_REVEALED } from '../../hooks/useRevealedCount'
import { makeTask } from '../../test/factories'
import { stubIntersectionObserver } from '../../test/intersectionObserverStub'
import { KanbanView } from '../KanbanView'

function task(id: string, status: string, fields: Partial<Task> = {}): Task {
  return makeTask({ id, status, ...fields })
}

const all = (list: readonly Task[]) => [...list]

function renderBoard(tasks: Task[], customColumns: string[] = [], filterTasks = all) {
  const cardActions = { onEdit: vi.fn(), onDelete: vi.fn(), onToggle: vi.fn(), onClick: vi.fn() }
  const view = render(
    <KanbanView tasks={tasks} filterTasks={filterTasks} cardActions={cardActions} overdueNow={new Date()} customColumns={customColumns} />,
  )
  const ids = (col: string) => [...view.container.querySelectorAll(`[id="kb-tasks-${col}"] .task-card`)].map((c) => c.getAttribute('data-id'))
  const count = (col: string) => view.container.querySelector(`[id="kb-count-${col}"]`)?.textContent
  return { ...view, ids, count, cardActions }
}

describe('KanbanView', () => {
  it('draws the standard columns then the custom ones, with titles, dots and a star for custom', () => {
    const { container } = renderBoard([], ['qa', 'blocked'])
    const cols = [...container.querySelectorAll('.kanban-col')]
    expect(cols.map((c) => c.getAttribute('data-status'))).toEqual(['backlog', 'inprogress', 'review', 'done', 'qa', 'blocked'])
    expect(cols.map((c) => c.querySelector('.kc-title')!.textContent)).toEqual(['ОЧЕРЕДЬ', 'В РАБОТЕ', 'НА ПРОВЕРКЕ', 'ГОТОВО', 'QA*', 'BLOCKED*'])
    expect(cols[4]).toHaveClass('kanban-col', 'col-qa')
    const qaDot = cols[4].querySelector<HTMLElement>('.kc-dot')!
    expect(qaDot.style.background).toBe('rgb(0, 242, 250)')
    expect(qaDot.style.boxShadow).toBe('none')
    expect(cols[1].querySelector<HTMLElement>('.kc-dot')!.style.boxShadow).toContain('8px')
    expect(cols[0].querySelector<HTMLElement>('.kc-header')!.style.borderBottomColor).toBe('rgb(68, 68, 68)')
  })

  it.each([
    ['a space between two class names', 'x status-bar', 'x%20status-bar'],
    ['three class names of the dialog layer', 'w modal-overlay show', 'w%20modal-overlay%20show'],
    ['a tab, a no-break space and a percent sign', 'a\tb\u00a0c 100%', 'a%09b%C2%A0c%20100%25'],
  ])('a column named with %s gives one class token and whole ids', (_name, columnName, token) => {
    const { container, ids, count } = renderBoard([task('t', columnName)], [columnName])
    const column = container.querySelector(`[data-status="${CSS.escape(columnName)}"].kanban-col`)!
    expect([...column.classList]).toEqual(['kanban-col', `col-${token}`])
    for (const bare of columnName.split(/\s+/)) expect(container.querySelector(`.${CSS.escape(bare)}`)).toBeNull()
    expect(ids(token)).toEqual(['t'])
    expect(count(token)).toBe('1')
    expect(column.querySelector('.kc-tasks')).toHaveAttribute('data-status', columnName)
  })

  it('lists each column in list order, counts, shows the empty state, and hides unknown statuses', () => {
    const { ids, count, container } = renderBoard([
      task('a', 'review'),
      task('b', 'backlog'),
      task('c', 'review'),
      task('d', 'deleted-column'),
      task('e', 'inprogress', { completed: true }),
    ])
    expect(ids('review')).toEqual(['a', 'c'])
    expect(count('review')).toBe('2')
    expect(ids('inprogress')).toEqual(['e'])
    expect(container.querySelector('[data-id="e"]')).toHaveClass('completed')
    expect(count('done')).toBe('0')
    expect(container.querySelector('[id="kb-tasks-done"] .empty-state')).toHaveTextContent('КОЛОНКА ПУСТА')
    expect(container.querySelector('[data-id="d"]')).toBeNull()
  })

  it('counts only what the search and filter pass', () => {
    const onlyX = (list: readonly Task[]) => list.filter((t) => t.title.startsWith('x'))
    const { ids, count } = renderBoard([task('x1', 'backlog'), task('y1', 'backlog'), task('x2', 'done')], [], onlyX)
    expect(ids('backlog')).toEqual(['x1'])
    expect(count('backlog')).toBe('1')
    expect(count('done')).toBe('1')
  })

  it('hands every card the frame\'s operations', () => {
    const { container, cardActions } = renderBoard([task('a', 'backlog')])
    fireEvent.click(container.querySelector('[data-id="a"] .tc-title')!)
    expect(cardActions.onClick).toHaveBeenCalledWith('a')
    fireEvent.click(container.querySelector('[data-id="a"] .tc-check')!)
    expect(cardActions.onToggle).toHaveBeenCalledWith('a')
    expect(cardActions.onClick).toHaveBeenCalledOnce()
  })

  it('the scroll buttons move the board 300 px each way, smoothly', () => {
    const { container } = renderBoard([])
    const board = container.querySelector<HTMLElement>('.kanban-board')!
    const scrollBy = vi.fn()
    board.scrollBy = scrollBy as unknown as typeof board.scrollBy
    fireEvent.click(container.querySelector('[title="Прокрутить вправо"]')!)
    fireEvent.click(container.querySelector('[title="Прокрутить влево"]')!)
    expect(scrollBy.mock.calls).toEqual([[{ left: 300, behavior: 'smooth' }], [{ left: -300, behavior: 'smooth' }]])
  })

  describe('a long column', () => {
    // Stands in for the browser's observer: the test says when the end of
    // the drawn part comes into reach.
    const observers = stubIntersectionObserver()

    it('draws the part near the column\'s view and more as its end comes into reach', () => {
      const many = Array.from({ length: 300 }, (_, i) => task(`t${i}`, 'review'))
      const { ids, count } = renderBoard(many)
      expect(count('review')).toBe('300')
      expect(ids('review')).toHaveLength(FIRST_REVEALED)
      expect(observers).toHaveLength(1)
      expect(observers[0].root).toHaveClass('kc-tasks')
      act(() => observers[0].callback([{ isIntersecting: true } as IntersectionObserverEntry], {} as IntersectionObserver))
      expect(ids('review')).toHaveLength(FIRST_REVEALED + NEXT_REVEALED)
      expect(ids('review').slice(0, 3)).toEqual(['t0', 't1', 't2'])
      act(() => observers[0].callback([{ isIntersecting: false } as IntersectionObserverEntry], {} as IntersectionObserver))
      expect(ids('review')).toHaveLength(FIRST_REVEALED + NEXT_REVEALED)
    })
  })
})
