import { useCallback, useEffect, useMemo, useRef, useState } from 'react'
import { selectReminderTasks } from '../lib/reminders'
import { playReminderSound } from '../lib/sounds'
import type { Task } from '../lib/task'
import type { Dialogs } from './useDialogs'

/** How long the task list must stay unchanged before the reminder check runs. */
export const REMINDER_DELAY_MS = 2000

export interface Reminders {
  /** The tasks found by the latest reminder check, as they were then. */
  reminderTasks: readonly Task[]
  /** The reminder dialog is shown: open, and something to list. */
  reminderOpen: boolean
  openReminders: () => void
  closeReminders: () => void
  /** Sound effects are on; not kept across restarts. */
  soundEnabled: boolean
  toggleSound: () => void
}

/**
 * The deadline reminders and the sound switch. Whether the reminder dialog is
 * open is the dialogs' state; this hook owns what it lists.
 *
 * Two seconds after the list last changed (and after it first loaded), the
 * open tasks due today or earlier are listed: found ones open the dialog with
 * the chime; none empties the list, so the status bar never offers reminders
 * that have all been dealt with.
 */
export function useReminders(tasks: readonly Task[], dialogs: Pick<Dialogs, 'open' | 'show' | 'close'>): Reminders {
  const [reminderTasks, setReminderTasks] = useState<readonly Task[]>([])
  const [soundEnabled, setSoundEnabled] = useState(true)
  const { show, close } = dialogs
  // The check fires later; it must use the switch as it is then.
  const soundRef = useRef(soundEnabled)
  useEffect(() => {
    soundRef.current = soundEnabled
  }, [soundEnabled])

  useEffect(() => {
    const timer = window.setTimeout(() => {
      const due = selectReminderTasks(tasks, new Date())
      setReminderTasks(due)
      if (due.length === 0) {
        close('reminders')
        return
      }
      show({ kind: 'reminders' })
      if (soundRef.current) playReminderSound()
    }, REMINDER_DELAY_MS)
    return () => window.clearTimeout(timer)
  }, [tasks, show, close])

  const openReminders = useCallback(() => show({ kind: 'reminders' }), [show])
  const closeReminders = useCallback(() => close('reminders'), [close])
  const toggleSound = useCallback(() => setSoundEnabled((on) => !on), [])
  const reminderOpen = dialogs.open.reminders !== undefined && reminderTasks.length > 0
  return useMemo(
    () => ({ reminderTasks, reminderOpen, openReminders, closeReminders, soundEnabled, toggleSound }),
    [reminderTasks, reminderOpen, openReminders, closeReminders, soundEnabled, toggleSound],
  )
}
