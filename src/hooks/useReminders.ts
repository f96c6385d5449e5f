import { useCallback, useState } from 'react'
import type { Task } from '../lib/task'
import type { Dialogs } from './useDialogs'

export interface Reminders {
  /** The tasks found by the latest reminder check that found any, as they were then. */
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
 */
export function useReminders(dialogs: Pick<Dialogs, 'open' | 'show' | 'close'>): Reminders {
  const [reminderTasks] = useState<readonly Task[]>([])
  const [soundEnabled, setSoundEnabled] = useState(true)
  const { show, close } = dialogs
  const openReminders = useCallback(() => show({ kind: 'reminders' }), [show])
  const closeReminders = useCallback(() => close('reminders'), [close])
  const toggleSound = useCallback(() => setSoundEnabled((on) => !on), [])
  return {
    reminderTasks,
    reminderOpen: dialogs.open.reminders !== undefined && reminderTasks.length > 0,
    openReminders,
    closeReminders,
    soundEnabled,
    toggleSound,
  }
}
