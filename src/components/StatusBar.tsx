import type { ReactElement } from 'react'
import { formatClock } from '../lib/dates'

export interface StatusBarProps {
  total: number
  done: number
  overdue: number
  reminderCount: number
  reminderOpen: boolean
  onShowReminders: () => void
  clockTime: Date
  /** At least one storage write has failed and none has since succeeded. */
  saveFailing: boolean
}

export function StatusBar(props: StatusBarProps): ReactElement {
  return (
    <div className="status-bar">
      <div className="sb-item">
        <span className="dot" />
        СИСТЕМА АКТИВНА
      </div>
      <div className="sb-item">
        ВСЕГО: <span id="sb-total">{props.total}</span>
      </div>
      <div className="sb-item">
        ГОТОВО: <span id="sb-done">{props.done}</span>
      </div>
      <div className="sb-item">
        ПРОСРОЧЕНО: <span id="sb-overdue">{props.overdue}</span>
      </div>
      {props.saveFailing && (
        <div className="sb-item sb-save-error" id="sb-save-error" role="alert">
          ⚠ ОШИБКА СОХРАНЕНИЯ ДАННЫХ
        </div>
      )}
      {props.reminderCount > 0 && !props.reminderOpen && (
        <button type="button" className="sb-item sb-reminders" onClick={props.onShowReminders}>
          🔔 {props.reminderCount} НАПОМИНАНИЙ
        </button>
      )}
      <div className="sb-time" id="sb-time">
        {formatClock(props.clockTime)}
      </div>
    </div>
  )
}
