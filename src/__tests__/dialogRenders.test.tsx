import { act, render, screen } from '@testing-library/react'
import userEvent, { type UserEvent } from '@testing-library/user-event'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { App } from '../App'
import { makeTasks } from '../test/factories'

// Counts the renders of the shown view and of the drag layer around it: with
// thousands of cards, each of these is what makes a dialog slow to open.
const renders = vi.hoisted(() => ({ matrix: 0, dnd: 0 }))

vi.mock('../views/MatrixView', async (importOriginal) => {
  const real = await importOriginal<typeof import('../views/MatrixView')>()
  return {
    ...real,
    MatrixView: (props: Parameters<typeof real.MatrixView>[0]) => {
      renders.matrix++
      return real.MatrixView(props)
    },
  }
})

vi.mock('../dnd/TaskDndContext', async (importOriginal) => {
  const real = await importOriginal<typeof import('../dnd/TaskDndContext')>()
  return {
    ...real,
    TaskDndContext: (props: Parameters<typeof real.TaskDndContext>[0]) => {
      renders.dnd++
      return real.TaskDndContext(props)
    },
  }
})

afterEach(() => vi.restoreAllMocks())

function renderApp() {
  window.localStorage.setItem('vortak7_tasks', JSON.stringify(makeTasks(['a', 'b', 'c'])))
  return render(<App />)
}

const titleOf = (id: string) => document.querySelector(`#view-matrix .task-card[data-id="${id}"] .tc-title`)!

/** Renders of the view and the drag layer while `step` runs. */
async function rendersDuring(step: () => Promise<void>): Promise<{ matrix: number; dnd: number }> {
  const before = { ...renders }
  await step()
  return { matrix: renders.matrix - before.matrix, dnd: renders.dnd - before.dnd }
}

describe('opening and closing dialogs leaves the task view alone', () => {
  const opened: [string, string, (user: UserEvent) => Promise<void>][] = [
    ['the new-task form by the header button', 'modal-task', (user) => user.click(document.querySelector<HTMLElement>('.btn-add')!)],
    ['the new-task form by N', 'modal-task', (user) => user.keyboard('n')],
    ['the form from a card', 'modal-task', (user) => user.click(document.querySelector('[data-id="b"] .tc-btn[title="Редактировать"]')!)],
    ['the detail from a card', 'modal-detail', (user) => user.click(titleOf('a'))],
    ['the tags', 'modal-tags', (user) => user.click(screen.getByTitle('Управление тегами'))],
    ['export and import', 'modal-export', (user) => user.click(screen.getByTitle('Экспорт/Импорт данных'))],
  ]

  it.each(opened)('%s', async (_label, id, open) => {
    const user = userEvent.setup()
    renderApp()
    await act(async () => {})
    const opening = await rendersDuring(() => open(user))
    expect(document.getElementById(id)).not.toBeNull()
    const closing = await rendersDuring(() => user.click(document.querySelector<HTMLElement>(`#${id} .modal-close`)!))
    expect(document.getElementById(id)).toBeNull()
    expect({ opening, closing }).toEqual({ opening: { matrix: 0, dnd: 0 }, closing: { matrix: 0, dnd: 0 } })
  })

  it('saving the form does redraw the view with the new task', async () => {
    const user = userEvent.setup()
    renderApp()
    await user.keyboard('n')
    await user.type(screen.getByPlaceholderText('Введите название...'), 'Новая')
    const saving = await rendersDuring(() => user.click(screen.getByText('СОХРАНИТЬ')))
    expect(saving.matrix).toBeGreaterThan(0)
    expect(document.querySelectorAll('#view-matrix .task-card')).toHaveLength(4)
  })
})
