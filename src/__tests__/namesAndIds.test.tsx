import { act, fireEvent, render, screen } from '@testing-library/react'
import { StrictMode } from 'react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { App } from '../App'
import type { Task } from '../lib/task'
import { makeTask } from '../test/factories'

beforeEach(() => {
  vi.spyOn(window, 'confirm').mockReturnValue(true)
})

afterEach(() => vi.restoreAllMocks())

function renderApp(stored: Record<string, unknown>) {
  for (const [key, value] of Object.entries(stored)) window.localStorage.setItem(key, JSON.stringify(value))
  render(
    <StrictMode>
      <App />
    </StrictMode>,
  )
}

const storedTasks = (): Task[] => {
  act(() => {
    window.dispatchEvent(new Event('pagehide'))
  })
  return JSON.parse(window.localStorage.getItem('vortak7_tasks') ?? '[]')
}
const matrixCards = () => [...document.querySelectorAll('#view-matrix .task-card')]
const cardTitled = (title: string) => matrixCards().find((c) => c.querySelector('.tc-title')?.textContent === title)!

describe('stored tasks that share an id', () => {
  const TWINS = [
    makeTask({ id: 'same', title: 'Первая' }),
    makeTask({ id: 'other', title: 'Между' }),
    makeTask({ id: 'same', title: 'Вторая' }),
  ]

  it('are each their own: the first keeps the id, a click opens its own task, delete and undo move one', () => {
    renderApp({ vortak7_tasks: TWINS })
    const ids = matrixCards().map((c) => c.getAttribute('data-id'))
    expect(ids).toHaveLength(3)
    expect(new Set(ids).size).toBe(3)
    expect(cardTitled('Первая')).toHaveAttribute('data-id', 'same')

    fireEvent.click(cardTitled('Вторая').querySelector('.tc-title')!)
    expect(document.querySelector('#modal-detail .detail-title')).toHaveTextContent('Вторая')
    fireEvent.click(document.querySelector('#modal-detail .btn-danger')!)
    expect(storedTasks().map((t) => t.title)).toEqual(['Первая', 'Между'])
    fireEvent.click(screen.getByRole('button', { name: '↶ ОТМЕНИТЬ' }))
    expect(storedTasks().map((t) => t.title)).toEqual(['Первая', 'Между', 'Вторая'])

    fireEvent.click(cardTitled('Первая').querySelector('.tc-btn.del')!)
    expect(storedTasks().map((t) => t.title)).toEqual(['Между', 'Вторая'])
    fireEvent.click(screen.getByRole('button', { name: '↶ ОТМЕНИТЬ' }))
    expect(storedTasks().map((t) => t.title)).toEqual(['Первая', 'Между', 'Вторая'])
    expect(new Set(storedTasks().map((t) => t.id)).size).toBe(3)
  })
})

describe('stored names that typing would refuse', () => {
  it.each([['all'], ['critical']])('a custom tag named "%s" leaves the filter "all" passing every task', (tag) => {
    renderApp({ vortak7_tasks: [makeTask({ id: 'a' }), makeTask({ id: 'b', tags: [tag] })], vortak7_tags: [tag] })
    expect(matrixCards().map((c) => c.getAttribute('data-id'))).toEqual(['a', 'b'])
    expect(screen.getByTitle(`Фильтр по тегу: ${tag.toUpperCase()}`)).toBeInTheDocument()
  })
})
