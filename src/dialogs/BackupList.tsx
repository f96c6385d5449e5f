import { useEffect, useState, type ReactElement } from 'react'
import { BACKUPS_NEED_DESKTOP, backupTimeLabel, taskCountLabel, type BackupEntry, type BackupSource } from '../lib/backups'

export interface BackupListProps {
  source: BackupSource
  /** Replaces the task list with a backup's (the user has confirmed); rejects with the reason when it could not. */
  onRestore: (text: string) => Promise<void>
}

/** Asked before a backup replaces the list. */
export const RESTORE_CONFIRM = 'Восстановить копию? Текущий список задач будет заменён ею.'

type ListState = { kind: 'loading' } | { kind: 'ready'; backups: BackupEntry[] } | { kind: 'failed'; text: string }

function failureText(error: unknown): string {
  if (typeof error === 'string') return error
  return error instanceof Error ? error.message : String(error)
}

/** The desktop program's backups, newest first; choosing one restores it in place of the list. */
export function BackupList({ source, onRestore }: BackupListProps): ReactElement {
  const available = source.available
  const [state, setState] = useState<ListState>({ kind: 'loading' })
  const [readError, setReadError] = useState<string | null>(null)

  useEffect(() => {
    if (!available) return
    let current = true
    source.list().then(
      (backups) => current && setState({ kind: 'ready', backups }),
      (error: unknown) => current && setState({ kind: 'failed', text: failureText(error) }),
    )
    return () => {
      current = false
    }
  }, [available, source])

  const choose = (name: string) => {
    setReadError(null)
    if (!window.confirm(RESTORE_CONFIRM)) return
    source
      .read(name)
      .then(onRestore)
      .catch((error: unknown) => setReadError(failureText(error)))
  }

  let body: ReactElement
  if (!available) body = <div className="backup-empty">{BACKUPS_NEED_DESKTOP}</div>
  else if (state.kind === 'loading') body = <div className="backup-empty">Загрузка списка…</div>
  else if (state.kind === 'failed') body = <div className="backup-empty backup-error" role="alert">{state.text}</div>
  else if (state.backups.length === 0) body = <div className="backup-empty">Резервных копий пока нет.</div>
  else
    body = (
      <ul className="backup-list" aria-label="Резервные копии">
        {state.backups.map((b) => (
          <li key={b.name}>
            <button type="button" className="backup-entry" data-name={b.name} onClick={() => choose(b.name)}>
              <span className="backup-time">{backupTimeLabel(b.time)}</span>
              <span className="backup-count">{taskCountLabel(b.taskCount)}</span>
            </button>
          </li>
        ))}
      </ul>
    )

  return (
    <div className="guide-section backup-section">
      <h4 className="backup-heading">↺ РЕЗЕРВНЫЕ КОПИИ</h4>
      <p className="dialog-hint">
        Копии данных сохраняются автоматически. Выбранная копия заменяет текущий список задач; вернуть прежний можно в течение 10 секунд кнопкой «↶ ОТМЕНИТЬ».
      </p>
      {body}
      {readError && (
        <div className="backup-empty backup-error" role="alert">
          {readError}
        </div>
      )}
    </div>
  )
}
