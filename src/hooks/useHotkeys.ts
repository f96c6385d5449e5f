import { useEffect } from 'react'

export interface HotkeyActions {
  /** Whether the task form is open; "?" does nothing then. */
  taskFormOpen: boolean
  /**
   * Whether a dialog is shown on top of where the task form or the guide
   * would open; N, or "?", does nothing then, so neither opens under the
   * dialog in use and takes the focus from it.
   */
  formCovered: boolean
  guideCovered: boolean
  openNewTask: () => void
  closeOnEscape: () => void
  toggleGuide: () => void
}

const NEW_TASK_KEYS = new Set(['n', 'N', 'т', 'Т'])

/** Whether a key press is typing into a field, where the window-wide keys stay the field's own. */
export function inTextField(target: EventTarget | null): boolean {
  return target instanceof Element && target.closest('input, textarea, select') !== null
}

/** The window-wide keys: N (new task), Escape, and "?" (guide). */
export function useHotkeys(actions: HotkeyActions): void {
  const { taskFormOpen, formCovered, guideCovered, openNewTask, closeOnEscape, toggleGuide } = actions
  useEffect(() => {
    const onKeyDown = (e: KeyboardEvent) => {
      const inField = inTextField(e.target)
      if (NEW_TASK_KEYS.has(e.key) && !inField && !formCovered) {
        e.preventDefault()
        openNewTask()
      }
      if (e.key === 'Escape') closeOnEscape()
      if (e.key === '?' && !taskFormOpen && !guideCovered && !inField) {
        e.preventDefault()
        toggleGuide()
      }
    }
    window.addEventListener('keydown', onKeyDown)
    return () => window.removeEventListener('keydown', onKeyDown)
  }, [taskFormOpen, formCovered, guideCovered, openNewTask, closeOnEscape, toggleGuide])
}
