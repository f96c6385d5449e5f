import { useEffect, useRef, type KeyboardEvent, type RefObject } from 'react'

const FOCUSABLE =
  'a[href], button:not([disabled]), input:not([disabled]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])'

const TEXT_FIELDS = 'input:not([type="button"]):not([type="checkbox"]):not([type="radio"]):not([type="file"]), textarea, select, [contenteditable="true"]'

function focusables(root: HTMLElement): HTMLElement[] {
  return [...root.querySelectorAll<HTMLElement>(FOCUSABLE)]
}

/**
 * Keyboard focus for a dialog: it moves into the box when the dialog opens
 * (to `initial` when given, else the first control) unless the user is typing
 * in a field, and back to where it was when the dialog goes; Tab and
 * Shift+Tab cycle inside the box.
 */
export function useDialogFocus(
  box: RefObject<HTMLElement | null>,
  initial?: RefObject<HTMLElement | null>,
): (e: KeyboardEvent) => void {
  const returnTo = useRef<Element | null>(null)

  useEffect(() => {
    returnTo.current = document.activeElement
    const root = box.current
    // A dialog that opens by itself (the reminders, two seconds after a
    // change) must not take the keys from a field the user is typing in.
    const typing = document.activeElement instanceof Element && document.activeElement.closest(TEXT_FIELDS) !== null
    if (root && !root.contains(document.activeElement) && !typing) {
      const target = initial?.current ?? focusables(root)[0] ?? root
      // The box is already in view; scrolling to the control would only cost a layout.
      target.focus({ preventScroll: true })
    }
    return () => {
      const back = returnTo.current
      // Only when focus was still in this dialog (or lost with it): a dialog
      // closed under another one must not pull focus out of the upper one.
      const active = document.activeElement
      const focusLeftWithUs = active === null || active === document.body || (root?.contains(active) ?? false)
      if (back instanceof HTMLElement && back.isConnected && focusLeftWithUs) back.focus()
    }
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the focus moves once per opening
  }, [])

  return (e: KeyboardEvent) => {
    if (e.key !== 'Tab' || !box.current) return
    const items = focusables(box.current)
    if (items.length === 0) {
      e.preventDefault()
      return
    }
    const first = items[0]
    const last = items[items.length - 1]
    const active = document.activeElement
    if (e.shiftKey && (active === first || !box.current.contains(active))) {
      e.preventDefault()
      last.focus()
    } else if (!e.shiftKey && (active === last || !box.current.contains(active))) {
      e.preventDefault()
      first.focus()
    }
  }
}
