import { fireEvent, render, screen, waitFor } from '@testing-library/react'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { App } from '../App'
import { localDateKey } from '../lib/dates'
import type { NativeWindow } from '../lib/nativeBridge'
import { makeTask } from '../test/factories'

afterEach(() => vi.restoreAllMocks())

const nativeWindow: NativeWindow = {
  minimize: () => Promise.resolve(),
  toggleMaximize: () => Promise.resolve(),
  close: () => Promise.resolve(),
  startDragging: () => Promise.resolve(),
}

function renderApp() {
  vi.spyOn(console, 'log').mockImplementation(() => {})
  vi.spyOn(console, 'warn').mockImplementation(() => {})
  window.__NATIVE__ = { window: { getCurrentWindow: () => nativeWindow } }
  const tasks = [
    makeTask({ id: 'a', title: 'Отчёт', description: 'Заметка', tags: ['dev', 'свой'], dueDate: localDateKey(new Date()) }),
    makeTask({ id: 'b', title: 'Готово', completed: true, status: 'done', quadrant: 'q2' }),
  ]
  window.localStorage.setItem('vortak7_tasks', JSON.stringify(tasks))
  window.localStorage.setItem('vortak7_tags', JSON.stringify(['свой']))
  window.localStorage.setItem('vortak7_columns', JSON.stringify(['qa']))
  return render(<App />)
}

const click = (selector: string) => () => {
  const element = document.querySelector(selector)
  if (!element) throw new Error(`${selector} is not on the page`)
  fireEvent.click(element)
}
const tab = (view: string) => click(`.nav-tab[data-view="${view}"]`)

// Every place with buttons of its own: a view, or a dialog over the matrix.
const places = [
  { place: 'matrix and frame', open: tab('matrix') },
  { place: 'kanban', open: tab('kanban') },
  { place: 'calendar', open: tab('calendar') },
  { place: 'planner', open: tab('planner') },
  { place: 'chat', open: tab('chat') },
  { place: 'settings', open: tab('settings') },
  { place: 'task form', open: click('.btn-add'), dialog: '#modal-task' },
  { place: 'task detail', open: click('[data-id="a"] .tc-title'), dialog: '#modal-detail' },
  { place: 'guide', open: () => fireEvent.keyDown(document, { key: '?' }), dialog: '#modal-guide' },
  { place: 'tags', open: click('button[title="Управление тегами"]'), dialog: '#modal-tags' },
  { place: 'columns', open: () => fireEvent.click(screen.getByText('+ КОЛОНКИ')), dialog: '#modal-columns' },
  { place: 'export', open: click('button[title="Экспорт/Импорт данных"]'), dialog: '#modal-export' },
]

describe('accessible names', () => {
  // A name made only of an icon or a symbol ("✕", "📥", "+") says nothing to
  // a screen reader; every button must be named in words.
  it.each(places)('every button in the $place has a name in words', async ({ open, dialog }) => {
    renderApp()
    open()
    if (dialog) await waitFor(() => expect(document.querySelector(dialog)).not.toBeNull())
    const all = screen.getAllByRole('button')
    const named = new Set(screen.getAllByRole('button', { name: /\p{L}/u }))
    const unnamed = all.filter((b) => !named.has(b)).map((b) => b.outerHTML.slice(0, 120))
    expect(all.length).toBeGreaterThan(5)
    expect(unnamed).toEqual([])
  })

  it.each([
    { selector: '[data-id="a"] .tc-check', name: 'Отметить выполненной' },
    { selector: '[data-id="b"] .tc-check', name: 'Вернуть в работу' },
    { selector: '[data-id="a"] .tc-btn:not(.del)', name: 'Редактировать' },
    { selector: '[data-id="a"] .tc-btn.del', name: 'Удалить' },
    { selector: '.btn-window.close', name: 'Закрыть' },
  ])('$selector is called "$name"', ({ selector, name }) => {
    renderApp()
    const button = document.querySelector(selector)
    expect(button).toHaveAccessibleName(name)
  })
})
