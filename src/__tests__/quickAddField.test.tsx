import { render, screen, waitFor } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { StrictMode } from 'react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { App } from '../App'
import type { Task } from '../lib/task'
import { makeTask } from '../test/factories'

const TASKS_KEY = 'vortak7_tasks'
const stored = () => JSON.parse(window.localStorage.getItem(TASKS_KEY) ?? '[]') as Task[]

function renderApp() {
  window.localStorage.setItem(TASKS_KEY, JSON.stringify([makeTask({ id: 'old', title: 'Старая задача' })]))
  window.localStorage.setItem('vortak7_tags', JSON.stringify(['работа']))
  render(
    <StrictMode>
      <App />
    </StrictMode>,
  )
  return {
    field: screen.getByPlaceholderText('// быстро: завтра 15:00 #тег !высокий') as HTMLInputElement,
    preview: document.getElementById('quick-add-preview') as HTMLElement,
  }
}

beforeEach(() => {
  // Wednesday 11 March 2026, 10:00: only the clock is fixed, timers run.
  vi.useFakeTimers({ toFake: ['Date'] })
  vi.setSystemTime(new Date(2026, 2, 11, 10, 0))
})

afterEach(() => {
  vi.useRealTimers()
})

describe('quick-add field', () => {
  it('shows what will be created while typing, and Enter stores that task and empties the field', async () => {
    const user = userEvent.setup()
    const { field, preview } = renderApp()
    expect(field.id).toBe('quick-add')
    expect(field.closest('#filter-bar')).not.toBeNull()
    expect(preview).not.toBeVisible()

    await user.type(field, 'планёрка каждый понедельник в 10:00 #Работа !критично')
    expect(preview).toBeVisible()
    expect(preview).toHaveTextContent('→ «планёрка» · СРОК: пн 16.03.2026 10:00 · ТЕГИ: #РАБОТА · ПРИОРИТЕТ: КРИТИЧЕСКИЙ (Q1) · ↻ каждый понедельник')
    expect(field.getAttribute('aria-describedby')).toBe('quick-add-preview')

    await user.keyboard('{Enter}')
    expect(field.value).toBe('')
    expect(preview).not.toBeVisible()
    await waitFor(() => expect(stored()).toHaveLength(2))
    const added = stored()[1]
    expect(added).toMatchObject({
      title: 'планёрка',
      dueDate: '2026-03-16',
      dueTime: '10:00',
      tags: ['работа'],
      priority: 'critical',
      quadrant: 'q1',
      status: 'backlog',
      completed: false,
      recurrence: { rule: 'FREQ=WEEKLY;BYDAY=MO', from: 'due' },
    })
    expect(document.querySelector(`#view-matrix .task-card[data-id="${added.id}"]`)).not.toBeNull()
  })

  it('creates nothing from a line with no title left, and keeps the text to be finished', async () => {
    const user = userEvent.setup()
    const { field, preview } = renderApp()
    await user.type(field, 'завтра в 15:00 #работа{Enter}')
    expect(preview).toHaveTextContent('НЕТ НАЗВАНИЯ: Enter ничего не создаст')
    expect(field.value).toBe('завтра в 15:00 #работа')
    await user.clear(field)
    await user.type(field, '   {Enter}')
    expect(stored().map((t) => t.id)).toEqual(['old'])
    expect(document.querySelectorAll('#view-matrix .task-card')).toHaveLength(1)
  })

  it.each(['q', 'Й'])('%s puts the focus in the field; inside another text field it is typed', async (key) => {
    const user = userEvent.setup()
    const { field } = renderApp()
    const search = document.getElementById('search-input') as HTMLInputElement
    await user.click(search)
    await user.keyboard(key)
    expect(search.value).toBe(key)
    expect(document.activeElement).toBe(search)
    ;(document.activeElement as HTMLElement).blur()
    await user.keyboard(key)
    expect(document.activeElement).toBe(field)
    expect(field.value).toBe('')
  })
})
