import { act, render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { StrictMode } from 'react'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { App } from '../App'
import { BOOT_LINES } from '../lib/bootLines'
import { addDaysKey } from '../lib/dates'
import type { Task } from '../lib/task'
import { makeTask } from '../test/factories'

afterEach(() => {
  vi.useRealTimers()
  vi.restoreAllMocks()
})

function renderApp(tasks?: Task[], tags?: string[]) {
  if (tasks) window.localStorage.setItem('vortak7_tasks', JSON.stringify(tasks))
  if (tags) window.localStorage.setItem('vortak7_tags', JSON.stringify(tags))
  return render(
    <StrictMode>
      <App />
    </StrictMode>,
  )
}

const byId = (id: string) => document.getElementById(id)
const shownCards = () => [...document.querySelectorAll('#view-matrix .task-card')].map((c) => c.getAttribute('data-id'))

describe('boot screen', () => {
  it('adds a line every 450 ms, fills the bar at 4,050 ms and leaves at 6,000 ms', () => {
    vi.useFakeTimers()
    renderApp()
    const lines = () => [...document.querySelectorAll('#boot-text span')].map((s) => s.textContent)
    const barWidth = () => (byId('boot-bar-inner') as HTMLElement).style.width

    expect(byId('boot')).not.toBeNull()
    act(() => vi.advanceTimersByTime(0))
    expect(lines()).toEqual([BOOT_LINES[0]])
    expect(barWidth()).toBe('10%')

    act(() => vi.advanceTimersByTime(449))
    expect(lines()).toHaveLength(1)
    act(() => vi.advanceTimersByTime(1))
    expect(lines()).toHaveLength(2)
    expect(barWidth()).toBe('20%')

    act(() => vi.advanceTimersByTime(4050 - 450))
    expect(lines()).toEqual(BOOT_LINES)
    expect(barWidth()).toBe('100%')
    expect(lines()[8]).toBe('> ДОБРО ПОЖАЛОВАТЬ КАРДЕЛОН .')
    const delays = [...document.querySelectorAll<HTMLElement>('#boot-text span')].map((s) => s.style.animationDelay)
    expect(delays.slice(0, 3)).toEqual(['0s', '0.15s', '0.3s'])

    act(() => vi.advanceTimersByTime(6000 - 4050 - 1))
    expect(byId('boot')).not.toBeNull()
    act(() => vi.advanceTimersByTime(1))
    expect(byId('boot')).toBeNull()

    expect(byId('view-matrix')).not.toBeNull()
    expect(document.querySelector('.filter-btn.active')).toHaveAttribute('data-filter', 'all')
    expect(byId('search-input')).toHaveValue('')
  })

  it('shows the demonstration tasks in their quadrants under the boot screen', () => {
    renderApp()
    const inQuadrant = (q: string) =>
      [...document.querySelectorAll(`#${q}-tasks .task-card`)].map((c) => c.getAttribute('data-id'))
    expect(inQuadrant('q1')).toEqual(['demo_1', 'demo_5'])
    expect(inQuadrant('q2')).toEqual(['demo_2', 'demo_6'])
    expect(inQuadrant('q3')).toEqual(['demo_3'])
    expect(inQuadrant('q4')).toEqual(['demo_4'])
  })
})

describe('first start', () => {
  it('writes every preference with its default and sets data-theme', () => {
    renderApp()
    const s = window.localStorage
    expect(s.getItem('vortak7_tags')).toBe('[]')
    expect(s.getItem('vortak7_columns')).toBe('[]')
    expect(s.getItem('vortak7_theme')).toBe('dark')
    expect(s.getItem('vortak7_username')).toBe('')
    expect(s.getItem('vortak7_network_mode')).toBe('offline')
    expect(JSON.parse(s.getItem('vortak7_tasks') ?? '[]')).toHaveLength(6)
    expect(document.documentElement.getAttribute('data-theme')).toBe('dark')
  })
})

describe('counters', () => {
  const today = new Date()
  const tasks = [
    makeTask({ id: 'late', dueDate: addDaysKey(today, -1), title: 'alpha' }),
    makeTask({ id: 'today', dueDate: addDaysKey(today, 0), title: 'beta' }),
    makeTask({ id: 'doneLate', dueDate: addDaysKey(today, -3), completed: true, title: 'gamma' }),
    makeTask({ id: 'plain', title: 'delta' }),
  ]

  const counters = () => ({
    total: byId('stat-total')?.textContent,
    active: byId('stat-active')?.textContent,
    sbTotal: byId('sb-total')?.textContent,
    done: byId('sb-done')?.textContent,
    overdue: byId('sb-overdue')?.textContent,
  })
  const expected = { total: '4', active: '3', sbTotal: '4', done: '1', overdue: '1' }

  it('count the whole list and ignore search and filter', async () => {
    const user = userEvent.setup()
    renderApp(tasks)
    expect(counters()).toEqual(expected)
    await user.type(screen.getByPlaceholderText('// ПОИСК ЗАДАЧ...'), 'alpha')
    await user.click(screen.getByText('КРИТИЧ.'))
    expect(shownCards()).toEqual([])
    expect(counters()).toEqual(expected)
  })

  it('follow a change of the list', async () => {
    const user = userEvent.setup()
    renderApp(tasks)
    await user.click(document.querySelector('[data-id="plain"] .tc-check') as Element)
    expect(counters()).toMatchObject({ active: '2', done: '2' })
  })
})

describe('filter bar and search', () => {
  const tasks = [
    makeTask({ id: 'a', title: 'Отчёт', priority: 'critical', tags: ['design'] }),
    makeTask({ id: 'b', title: 'deploy', description: 'написать ОТЧЁТ', priority: 'high', tags: ['dev', 'ops'] }),
    makeTask({ id: 'c', title: 'Встреча', priority: 'medium' }),
  ]

  it('search in any case finds titles and descriptions', async () => {
    const user = userEvent.setup()
    renderApp(tasks)
    await user.type(byId('search-input') as HTMLElement, 'ОТЧЁТ')
    expect(shownCards()).toEqual(['a', 'b'])
  })

  it.each([
    ['ВСЕ', ['a', 'b', 'c']],
    ['КРИТИЧ.', ['a']],
    ['ВЫСОКИЙ', ['b']],
    ['СРЕДНИЙ', ['c']],
    ['НИЗКИЙ', []],
    ['ДИЗАЙН', ['a']],
    ['РАЗРАБ.', ['b']],
  ])('filter %s shows %j and is marked selected', async (label, expected) => {
    const user = userEvent.setup()
    renderApp(tasks)
    const button = within(byId('filter-bar') as HTMLElement).getByText(label)
    await user.click(button)
    await user.click(button)
    expect(shownCards()).toEqual(expected)
    expect([...document.querySelectorAll('.filter-btn.active')]).toEqual([button])
  })

  it('gives only the first five custom tags a button; a second click clears the tag filter', async () => {
    const user = userEvent.setup()
    renderApp(tasks, ['ops', 'design', 't3', 't4', 't5', 't6', 't7'])
    const tagButtons = [...document.querySelectorAll('.filter-btn:not([data-filter])')]
    expect(tagButtons.map((b) => b.textContent)).toEqual(['#OPS', '#ДИЗАЙН', '#T3', '#T4', '#T5'])
    expect(tagButtons.map((b) => b.getAttribute('title'))).toEqual([
      'Фильтр по тегу: OPS',
      'Фильтр по тегу: ДИЗАЙН',
      'Фильтр по тегу: T3',
      'Фильтр по тегу: T4',
      'Фильтр по тегу: T5',
    ])
    await user.click(tagButtons[0])
    expect(shownCards()).toEqual(['b'])
    expect(tagButtons[0]).toHaveClass('active')
    await user.click(tagButtons[0])
    expect(shownCards()).toEqual(['a', 'b', 'c'])
    expect(document.querySelector('.filter-btn.active')).toHaveAttribute('data-filter', 'all')
  })

  it('search and filter stay when the view changes', async () => {
    const user = userEvent.setup()
    renderApp(tasks)
    await user.type(byId('search-input') as HTMLElement, 'deploy')
    await user.click(screen.getByText('КРИТИЧ.'))
    await user.click(screen.getByText('КАНБАН'))
    expect(byId('view-matrix')).toBeNull()
    expect(byId('view-kanban')).toHaveClass('view', 'active')
    await user.click(screen.getByText('МАТРИЦА'))
    expect(byId('search-input')).toHaveValue('deploy')
    expect(document.querySelector('.filter-btn.active')).toHaveAttribute('data-filter', 'critical')
  })
})

describe('tabs', () => {
  it('show exactly one view, each under its id, with the filter bar above it', async () => {
    const user = userEvent.setup()
    renderApp()
    const views = [
      ['КАНБАН', 'kanban'],
      ['КАЛЕНДАРЬ', 'calendar'],
      ['ПЛАНЕР', 'planner'],
      ['ЧАТ', 'chat'],
      ['НАСТРОЙКИ', 'settings'],
      ['МАТРИЦА', 'matrix'],
    ]
    for (const [label, view] of views) {
      await user.click(screen.getByText(label))
      expect([...document.querySelectorAll('main > .view')].map((v) => v.id)).toEqual([`view-${view}`])
      expect(document.querySelector('main > #filter-bar')).not.toBeNull()
      expect(document.querySelector('.nav-tab.active')?.textContent).toBe(label)
    }
  })
})

describe('theme', () => {
  it('the header button switches data-theme and the stored theme both ways', async () => {
    const user = userEvent.setup()
    renderApp()
    await user.click(screen.getByTitle('Светлая тема'))
    expect(document.documentElement.getAttribute('data-theme')).toBe('light')
    expect(window.localStorage.getItem('vortak7_theme')).toBe('light')
    await user.click(screen.getByTitle('Тёмная тема'))
    expect(document.documentElement.getAttribute('data-theme')).toBe('dark')
    expect(window.localStorage.getItem('vortak7_theme')).toBe('dark')
  })

  it('starts light when "light" is stored', () => {
    window.localStorage.setItem('vortak7_theme', 'light')
    renderApp()
    expect(document.documentElement.getAttribute('data-theme')).toBe('light')
    expect(screen.getByTitle('Тёмная тема')).toBeInTheDocument()
  })
})

describe('sound button', () => {
  it('flips between its two tooltips', async () => {
    const user = userEvent.setup()
    renderApp()
    await user.click(screen.getByTitle('Отключить звук'))
    expect(screen.getByTitle('Включить звук')).toBeInTheDocument()
  })
})

describe('failed saves', () => {
  it('show a status-bar warning until a later write of that key succeeds', async () => {
    const user = userEvent.setup()
    vi.spyOn(console, 'warn').mockImplementation(() => {})
    const realSetItem = Storage.prototype.setItem
    let storageBroken = false
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(function (this: Storage, key: string, value: string) {
      if (storageBroken && key === 'vortak7_theme') throw new DOMException('full', 'QuotaExceededError')
      realSetItem.call(this, key, value)
    })
    renderApp()
    expect(byId('sb-save-error')).toBeNull()

    storageBroken = true
    await user.click(screen.getByTitle('Светлая тема'))
    expect(byId('sb-save-error')).toBeInTheDocument()
    expect(console.warn).toHaveBeenCalledWith('Failed to save theme:', expect.any(DOMException))
    // The display keeps its theme while the write fails.
    expect(document.documentElement.getAttribute('data-theme')).toBe('dark')

    storageBroken = false
    await user.click(screen.getByTitle('Тёмная тема'))
    expect(byId('sb-save-error')).toBeNull()
  })
})

describe('deleting from a card', () => {
  it.each([
    { confirmed: true, left: ['b'] },
    { confirmed: false, left: ['a', 'b'] },
  ])('asks "Удалить задачу?"; confirmed=$confirmed leaves $left', async ({ confirmed, left }) => {
    const user = userEvent.setup()
    const confirm = vi.spyOn(window, 'confirm').mockReturnValue(confirmed)
    renderApp([makeTask({ id: 'a' }), makeTask({ id: 'b' })])
    await user.click(document.querySelector('[data-id="a"] .tc-btn.del') as Element)
    expect(confirm).toHaveBeenCalledWith('Удалить задачу?')
    expect(shownCards()).toEqual(left)
    await waitFor(() => expect(JSON.parse(window.localStorage.getItem('vortak7_tasks') ?? '')).toHaveLength(left.length))
  })
})

describe('clock', () => {
  it('shows the ru-RU time and refreshes every second', () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'setInterval', 'Date'] })
    vi.setSystemTime(new Date(2026, 4, 1, 14, 5, 9))
    renderApp()
    expect(byId('sb-time')?.textContent).toBe('14:05:09')
    act(() => vi.advanceTimersByTime(1000))
    expect(byId('sb-time')?.textContent).toBe('14:05:10')
  })
})

describe('typing in the search field', () => {
  it('enters n, т and ? as text', async () => {
    const user = userEvent.setup()
    renderApp()
    await user.type(byId('search-input') as HTMLElement, 'nт?N')
    expect(byId('search-input')).toHaveValue('nт?N')
  })
})

describe('overdue marks on a running page', () => {
  it('turn on by themselves when the due day ends', () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'setInterval', 'Date'] })
    // Half a second before the last second of the due day begins.
    vi.setSystemTime(new Date(2026, 4, 1, 23, 59, 58, 500))
    renderApp([makeTask({ id: 'due', dueDate: '2026-05-01' })])
    const due = () => document.querySelector('[data-id="due"] .tc-due') as Element
    expect(due()).not.toHaveClass('overdue')
    expect(byId('sb-overdue')?.textContent).toBe('0')
    // The clock's tick at 23:59:59.500 is past the due day's last full second.
    act(() => vi.advanceTimersByTime(1000))
    expect(due()).toHaveClass('overdue')
    expect(byId('sb-overdue')?.textContent).toBe('1')
  })
})
