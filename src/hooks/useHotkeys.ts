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
  /** Q: the focus to the quick-add field. */
  focusQuickAdd: () => void
  closeOnEscape: () => void
  toggleGuide: () => void
}

const NEW_TASK_KEYS = new Set(['n', 'N', 'т', 'Т'])
// "Й" is the key that carries Q on the Russian layout.
const QUICK_ADD_KEYS = new Set(['q', 'Q', 'й', 'Й'])

/** Whether a key press is typing into a field, where the window-wide keys stay the field's own. */
export function inTextField(target: EventTarget | null): boolean {
  return target instanceof Element && target.closest('input, textarea, select') !== null
}

/** The window-wide keys: N (new task), Q (quick add), Escape, and "?" (guide). */
export function useHotkeys(actions: HotkeyActions): void {
  const { taskFormOpen, formCovered, guideCovered, openNewTask, focusQuickAdd, closeOnEscape, toggleGuide } = actions
  useEffect(() => {
    const onKeyDown = (e: KeyboardEvent) => {
      const inField = inTextField(e.target)
      if (NEW_TASK_KEYS.has(e.key) && !inField && !formCovered) {
        e.preventDefault()
        openNewTask()
      }
      // Not with Ctrl, Alt or Meta: Ctrl+Q and the like are the window's or the system's.
      const plain = !e.ctrlKey && !e.altKey && !e.metaKey
      // The field lies under an open form or dialog: focus there would leave the one in use.
      if (QUICK_ADD_KEYS.has(e.key) && plain && !inField && !taskFormOpen && !formCovered) {
        e.preventDefault()
        focusQuickAdd()
      }
      if (e.key === 'Escape') closeOnEscape()
      if (e.key === '?' && !taskFormOpen && !guideCovered && !inField) {
        e.preventDefault()
        toggleGuide()
      }
    }
    window.addEventListener('keydown', onKeyDown)
    return () => window.removeEventListener('keydown', onKeyDown)
  }, [taskFormOpen, formCovered, guideCovered, openNewTask, focusQuickAdd, closeOnEscape, toggleGuide])
}
