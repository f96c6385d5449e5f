import { useEffect, useLayoutEffect, useRef, useState } from 'react'
import { createBackupScheduler, handOverBackup, hasBackupBridge, type BackupScheduler } from '../lib/backups'
import { tasksPref } from '../lib/preferences'
import type { Task } from '../lib/task'
import { keptUnreadableKeys } from '../lib/unreadable'

export interface BackupData {
  tasks: readonly Task[]
  customTags: readonly string[]
  customColumns: readonly string[]
}

/**
 * Hands the export text to the desktop program's backups once the data is
 * loaded and after changes, at most once every 10 minutes. Does nothing in a
 * plain browser.
 *
 * A start whose stored task list could not be read (the defaults stand in
 * for it) hands nothing over until the user changes something, so the
 * backups taken before the damage are not rotated away by copies of it.
 */
export function useAutoBackup(data: BackupData): void {
  const latest = useRef(data)
  useLayoutEffect(() => {
    latest.current = data
  })

  const [start] = useState(() => ({ tasks: data.tasks, damaged: keptUnreadableKeys().includes(tasksPref.key) }))
  const scheduler = useRef<BackupScheduler | null>(null)
  useEffect(() => {
    if (!hasBackupBridge()) return
    const own = createBackupScheduler(() => {
      const { tasks, customTags, customColumns } = latest.current
      handOverBackup(tasks, customTags, customColumns).catch((error: unknown) =>
        console.warn('Failed to write a backup:', error),
      )
    })
    scheduler.current = own
    return () => {
      own.cancel()
      scheduler.current = null
    }
  }, [])

  const { tasks, customTags, customColumns } = data
  useEffect(() => {
    if (start.damaged && tasks === start.tasks) return
    scheduler.current?.changed()
  }, [start, tasks, customTags, customColumns])
}
