import type { ReactElement } from 'react'
import { useNow } from '../hooks/useClock'
import type { Reminders } from '../hooks/useReminders'
import type { TaskCounters } from '../lib/counters'
import type { ClockSource } from '../lib/clockSource'
import { formatClock } from '../lib/dates'
import { StoreNotice } from './StoreNotice'
import { UnreadableNotice } from './UnreadableNotice'

export interface StatusBarProps {
  counters: Pick<TaskCounters, 'total' | 'done' | 'overdue'>
  reminders: Pick<Reminders, 'reminderTasks' | 'reminderOpen' | 'openReminders'>
  clock: ClockSource
  /** At least one storage write has failed and none has since succeeded. */
  saveFailing: boolean
  /** Undoes the last delete; given only while the undo is offered. */
  onUndo?: () => void
}

/** The only part of the page that re-renders on every tick of the clock. */
function ClockText({ clock }: { clock: ClockSource }): ReactElement {
  return (
    <div className="sb-time" id="sb-time">
      {formatClock(useNow(clock))}
    </div>
  )
}

export function StatusBar({ counters, clock, reminders, ...props }: StatusBarProps): ReactElement {
  const reminderCount = reminders.reminderTasks.length
  return (
    <div className="status-bar">
      <div className="sb-item">
        <span className="dot" />
        СИСТЕМА АКТИВНА
      </div>
      <div className="sb-item">
        ВСЕГО: <span id="sb-total">{counters.total}</span>
      </div>
      <div className="sb-item">
        ГОТОВО: <span id="sb-done">{counters.done}</span>
      </div>
      <div className="sb-item">
        ПРОСРОЧЕНО: <span id="sb-overdue">{counters.overdue}</span>
      </div>
      {props.saveFailing && (
        <div className="sb-item sb-save-error" id="sb-save-error" role="alert">
          ⚠ ОШИБКА СОХРАНЕНИЯ ДАННЫХ
        </div>
      )}
      <StoreNotice />
      <UnreadableNotice />
      {props.onUndo && (
        <button type="button" className="sb-item sb-undo" id="sb-undo" title="Вернуть удалённое (Ctrl+Z)" onClick={props.onUndo}>
          ↶ ОТМЕНИТЬ
        </button>
      )}
      {reminderCount > 0 && !reminders.reminderOpen && (
        <button type="button" className="sb-item sb-reminders" onClick={reminders.openReminders}>
          🔔 {reminderCount} НАПОМИНАНИЙ
        </button>
      )}
      <ClockText clock={clock} />
    </div>
  )
}
