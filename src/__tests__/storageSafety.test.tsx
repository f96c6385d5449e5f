import { act, render, screen, waitFor } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { StrictMode } from 'react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { App } from '../App'
import { resetUnreadableRecord } from '../lib/unreadable'
import { makeTask } from '../test/factories'

beforeEach(() => resetUnreadableRecord())
afterEach(() => vi.restoreAllMocks())

const renderApp = () =>
  render(
    <StrictMode>
      <App />
    </StrictMode>,
  )

const stored = (key: string) => window.localStorage.getItem(key)

describe('unreadable stored values are kept', () => {
  it.each([
    ['a task list that does not parse', 'vortak7_tasks', '[{"title": "половина', 6],
    ['a task list that is an object', 'vortak7_tasks', '{"tasks": []}', 6],
    ['a task list with entries that are not records', 'vortak7_tasks', JSON.stringify([makeTask({ id: 'a' }), 5, 'x']), 1],
    ['a tag list that does not parse', 'vortak7_tags', '["a", ', null],
    ['a tag list with a null entry', 'vortak7_tags', '["a", null]', null],
    ['a theme that is neither dark nor light', 'vortak7_theme', 'Light', null],
  ])('%s is copied aside before it is replaced, and the status bar says so once', async (_name, key, raw, taskCount) => {
    window.localStorage.setItem(key, raw)
    renderApp()
    expect(stored(`${key}_unreadable`)).toBe(raw)
    // The start-up write replaced the original with what is used now.
    expect(stored(key)).not.toBe(raw)
    if (taskCount !== null) expect(JSON.parse(stored('vortak7_tasks')!)).toHaveLength(taskCount)
    const notice = screen.getByText('⚠ НЕЧИТАЕМЫЕ ДАННЫЕ СОХРАНЕНЫ В РЕЗЕРВ')
    expect(notice).toHaveAttribute('title', expect.stringContaining(`${key}_unreadable`))
    await userEvent.setup().click(notice)
    expect(screen.queryByText('⚠ НЕЧИТАЕМЫЕ ДАННЫЕ СОХРАНЕНЫ В РЕЗЕРВ')).toBeNull()
  })

  it('readable values make no copy and no notice; duplicate names are shown once', () => {
    window.localStorage.setItem('vortak7_tasks', JSON.stringify([makeTask({ id: 'a', tags: ['x'] })]))
    window.localStorage.setItem('vortak7_tags', '["x", "y", "x"]')
    renderApp()
    expect(Object.keys(window.localStorage).filter((k) => k.endsWith('_unreadable'))).toEqual([])
    expect(screen.queryByText('⚠ НЕЧИТАЕМЫЕ ДАННЫЕ СОХРАНЕНЫ В РЕЗЕРВ')).toBeNull()
    expect(screen.getAllByText('#X')).toHaveLength(1)
    expect(stored('vortak7_tags')).toBe('["x","y"]')
  })
})

describe('the save warning', () => {
  it('goes once storage works again, since every key still failing is written anew', async () => {
    window.localStorage.setItem('vortak7_tasks', JSON.stringify([makeTask({ id: 'a' })]))
    const realSetItem = Storage.prototype.setItem
    let broken = true
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(function (this: Storage, key: string, value: string) {
      if (broken) throw new DOMException('full', 'QuotaExceededError')
      realSetItem.call(this, key, value)
    })
    vi.spyOn(console, 'warn').mockImplementation(() => undefined)
    vi.spyOn(console, 'error').mockImplementation(() => undefined)
    window.localStorage.removeItem('vortak7_tags')
    renderApp()
    expect(screen.getByText('⚠ ОШИБКА СОХРАНЕНИЯ ДАННЫХ')).toBeInTheDocument()

    broken = false
    // Only the task list changes; tags, columns, theme, name and mode do not.
    await userEvent.setup().click(document.querySelector('.task-card[data-id="a"] .tc-check')!)
    // The list's write comes a little after the change.
    await waitFor(() => expect(screen.queryByText('⚠ ОШИБКА СОХРАНЕНИЯ ДАННЫХ')).toBeNull())
    expect(JSON.parse(stored('vortak7_tasks')!)[0].completed).toBe(true)
    expect(stored('vortak7_tags')).toBe('[]')
    expect(stored('vortak7_columns')).toBe('[]')
    expect(stored('vortak7_theme')).toBe('dark')
    expect(stored('vortak7_network_mode')).toBe('offline')
    expect(stored('vortak7_username')).toBe('')
  })
})

describe('names and odd records never become markup or crash', () => {
  it('custom tags named like page classes get a fixed class on the card', () => {
    window.localStorage.setItem('vortak7_tasks', JSON.stringify([makeTask({ id: 'a', tags: ['view', 'status-bar', 'dev'] })]))
    renderApp()
    const chips = [...document.querySelectorAll('.task-card[data-id="a"] .tc-tag')]
    expect(chips.map((c) => c.className)).toEqual(['tc-tag custom', 'tc-tag custom', 'tc-tag dev'])
    expect(chips.map((c) => c.getAttribute('data-tag'))).toEqual(['view', 'status-bar', 'dev'])
  })

  it('records with odd field types show as the defaults in the card, the detail and the form', async () => {
    const odd = { ...makeTask({ id: 'odd' }), title: { ru: 'x' }, completed: 'no', tags: [null, 'dev', 7], priority: ['high'], quadrant: 'q2', estimate: { h: 1 }, dueDate: 20260101, description: 42 }
    window.localStorage.setItem('vortak7_tasks', JSON.stringify([odd]))
    renderApp()
    const user = userEvent.setup()
    const card = document.querySelector('.task-card[data-id="odd"]')!
    expect(card).not.toHaveClass('completed')
    expect([...card.querySelectorAll('.tc-tag')].map((t) => t.textContent)).toEqual(['РАЗРАБ.'])
    await user.click(card.querySelector('.tc-title')!)
    expect(document.getElementById('modal-detail')).not.toBeNull()
    await user.click(screen.getByText('РЕДАКТИРОВАТЬ'))
    expect(screen.getByPlaceholderText('Введите название...')).toHaveValue('')
    expect(document.getElementById('task-priority')).toHaveValue('medium')
    expect(document.body.textContent).not.toContain('[object Object]')
    expect(screen.getByText('0', { selector: '#sb-done' })).toBeInTheDocument()
    act(() => undefined)
  })
})

describe('a value that does not read', () => {
  it('is not written over while its copy cannot be kept', () => {
    const raw = '["a", '
    window.localStorage.setItem('vortak7_tags', raw)
    const realSetItem = Storage.prototype.setItem
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(function (this: Storage, key: string, value: string) {
      if (key.endsWith('_unreadable')) throw new DOMException('full', 'QuotaExceededError')
      realSetItem.call(this, key, value)
    })
    vi.spyOn(console, 'warn').mockImplementation(() => undefined)
    renderApp()
    expect(stored('vortak7_tags')).toBe(raw)
    expect(stored('vortak7_tags_unreadable')).toBeNull()
    expect(screen.getByText('⚠ ОШИБКА СОХРАНЕНИЯ ДАННЫХ')).toBeInTheDocument()
  })
})

describe('restoring a backup', () => {
  it('asks, replaces the list, and can be undone from the status bar', async () => {
    window.localStorage.setItem('vortak7_tasks', JSON.stringify(['a', 'b', 'c'].map((id) => makeTask({ id }))))
    const backup = { tasks: [{ title: 'из копии 1' }, { title: 'из копии 2' }], customTags: [], customColumns: [], exportedAt: '' }
    const invoke = vi.fn(async (cmd: string) => {
      if (cmd === 'list_backups') return [{ name: 'b1', time: '2026-03-20T10:05:00.000Z', size: 10, taskCount: 2 }]
      if (cmd === 'read_backup') return { text: JSON.stringify(backup) }
      return {}
    })
    window.__NATIVE__ = { core: { invoke } }
    const confirm = vi.spyOn(window, 'confirm').mockReturnValue(true)
    const user = userEvent.setup()
    renderApp()
    await user.click(screen.getByRole('button', { name: 'Экспорт/Импорт данных' }))
    await user.click(await screen.findByText('2 задачи'))
    expect(confirm).toHaveBeenCalledWith('Восстановить копию? Текущий список задач будет заменён ею.')
    await waitFor(() => expect(document.querySelector('#sb-total')).toHaveTextContent('2'))
    expect(screen.getAllByText('из копии 1').length).toBeGreaterThan(0)
    expect(screen.queryByText('ЭКСПОРТ / ИМПОРТ ДАННЫХ')).toBeNull()
    await user.click(screen.getByRole('button', { name: '↶ ОТМЕНИТЬ' }))
    await waitFor(() => expect(document.querySelector('#sb-total')).toHaveTextContent('3'))
    act(() => {
      window.dispatchEvent(new Event('pagehide'))
    })
    expect(JSON.parse(stored('vortak7_tasks')!).map((t: { id: string }) => t.id)).toEqual(['a', 'b', 'c'])
  })
})
