import { fireEvent, renderHook } from '@testing-library/react'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { useHotkeys } from '../useHotkeys'

type DialogState = { taskFormOpen: boolean; formCovered: boolean; guideCovered: boolean }
const NO_DIALOG: DialogState = { taskFormOpen: false, formCovered: false, guideCovered: false }

function setup(taskFormOpen = false) {
  const actions = { openNewTask: vi.fn(), focusQuickAdd: vi.fn(), closeOnEscape: vi.fn(), toggleGuide: vi.fn() }
  const hook = renderHook((props: DialogState) => useHotkeys({ ...actions, ...props }), {
    initialProps: { ...NO_DIALOG, taskFormOpen },
  })
  return { actions, hook }
}

function fieldOf(tag: 'input' | 'textarea' | 'select') {
  const el = document.createElement(tag)
  document.body.appendChild(el)
  return el
}

afterEach(() => {
  document.body.innerHTML = ''
})

describe('hotkeys', () => {
  it.each(['n', 'N', 'т', 'Т'])('%s outside a field opens a new task and suppresses the default', (key) => {
    const { actions } = setup()
    const notPrevented = fireEvent.keyDown(document.body, { key })
    expect(notPrevented).toBe(false)
    expect(actions.openNewTask).toHaveBeenCalledTimes(1)
  })

  it.each(['input', 'textarea', 'select'] as const)('n and ? inside a %s are left to the field', (tag) => {
    const { actions } = setup()
    const field = fieldOf(tag)
    expect(fireEvent.keyDown(field, { key: 'n' })).toBe(true)
    expect(fireEvent.keyDown(field, { key: '?' })).toBe(true)
    expect(actions.openNewTask).not.toHaveBeenCalled()
    expect(actions.toggleGuide).not.toHaveBeenCalled()
  })

  it('ignores modifier keys: Ctrl+N still opens a new task', () => {
    const { actions } = setup()
    fireEvent.keyDown(document.body, { key: 'n', ctrlKey: true })
    expect(actions.openNewTask).toHaveBeenCalled()
  })

  it('Escape closes even from inside a field', () => {
    const { actions } = setup()
    fireEvent.keyDown(fieldOf('input'), { key: 'Escape' })
    expect(actions.closeOnEscape).toHaveBeenCalledTimes(1)
  })

  it('? toggles the guide only while the task form is closed, with the latest state', () => {
    const { actions, hook } = setup(false)
    expect(fireEvent.keyDown(document.body, { key: '?' })).toBe(false)
    expect(actions.toggleGuide).toHaveBeenCalledTimes(1)
    hook.rerender({ ...NO_DIALOG, taskFormOpen: true })
    expect(fireEvent.keyDown(document.body, { key: '?' })).toBe(true)
    expect(actions.toggleGuide).toHaveBeenCalledTimes(1)
    hook.rerender({ ...NO_DIALOG, taskFormOpen: false })
    fireEvent.keyDown(document.body, { key: '?' })
    expect(actions.toggleGuide).toHaveBeenCalledTimes(2)
  })

  it.each<[string, Partial<DialogState>, boolean, boolean]>([
    ['a dialog over the form: N does nothing, ? still works', { formCovered: true }, false, true],
    ['a dialog over the guide too: neither key does anything', { formCovered: true, guideCovered: true }, false, false],
  ])('%s, and both work again once it closes', (_name, covered, newTask, guide) => {
    const { actions, hook } = setup()
    hook.rerender({ ...NO_DIALOG, ...covered })
    expect(fireEvent.keyDown(document.body, { key: 'n' })).toBe(!newTask)
    expect(fireEvent.keyDown(document.body, { key: '?' })).toBe(!guide)
    expect(actions.openNewTask).toHaveBeenCalledTimes(newTask ? 1 : 0)
    expect(actions.toggleGuide).toHaveBeenCalledTimes(guide ? 1 : 0)
    fireEvent.keyDown(document.body, { key: 'Escape' })
    expect(actions.closeOnEscape).toHaveBeenCalledTimes(1)
    hook.rerender(NO_DIALOG)
    fireEvent.keyDown(document.body, { key: 'т' })
    expect(actions.openNewTask).toHaveBeenCalledTimes(newTask ? 2 : 1)
  })

  it.each(['q', 'Q', 'й', 'Й'])('%s outside a field puts the focus in quick add and suppresses the default', (key) => {
    const { actions } = setup()
    expect(fireEvent.keyDown(document.body, { key })).toBe(false)
    expect(actions.focusQuickAdd).toHaveBeenCalledTimes(1)
    expect(actions.openNewTask).not.toHaveBeenCalled()
  })

  it.each<[string, Partial<DialogState> | null, object]>([
    ['typed into a field', null, {}],
    ['with Ctrl', {}, { ctrlKey: true }],
    ['with Alt', {}, { altKey: true }],
    ['while the task form is open', { taskFormOpen: true }, {}],
    ['under a dialog', { formCovered: true }, {}],
  ])('Q and Й do nothing %s', (_name, state, modifiers) => {
    const { actions, hook } = setup()
    if (state) hook.rerender({ ...NO_DIALOG, ...state })
    const target = state === null ? fieldOf('input') : document.body
    expect(fireEvent.keyDown(target, { key: 'q', ...modifiers })).toBe(true)
    expect(fireEvent.keyDown(target, { key: 'Й', ...modifiers })).toBe(true)
    expect(actions.focusQuickAdd).not.toHaveBeenCalled()
  })

  it('other keys do nothing', () => {
    const { actions } = setup()
    fireEvent.keyDown(document.body, { key: 'm' })
    expect(Object.values(actions).every((a) => a.mock.calls.length === 0)).toBe(true)
  })

  it('removes its listener on unmount', () => {
    const { actions, hook } = setup()
    hook.unmount()
    fireEvent.keyDown(document.body, { key: 'n' })
    expect(actions.openNewTask).not.toHaveBeenCalled()
  })
})
