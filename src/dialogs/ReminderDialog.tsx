import type { ReactElement } from 'react'
import { descriptionPreview, reminderEntry } from '../lib/reminders'
import type { Task } from '../lib/task'
import { DialogFrame } from './DialogFrame'
import { AlarmIcon } from './dialogIcons'

export interface ReminderDialogProps {
  /** The tasks as the last check found them. */
  tasks: readonly Task[]
  /** The moment the day counts are worked out for. */
  now: Date
  onClose: () => void
  /** A click on an entry: the dialog closes and the task's detail opens. */
  onOpenTask: (id: string) => void
}

export function ReminderDialog({ tasks, now, onClose, onOpenTask }: ReminderDialogProps): ReactElement {
  return (
    <DialogFrame
      id="modal-reminder"
      boxClassName="modal-reminder-box"
      icon={<AlarmIcon />}
      title="⏰ НАПОМИНАНИЕ О ДЕДЛАЙНАХ"
      onClose={onClose}
      footer={
        <button type="button" className="btn-cancel btn-danger" onClick={onClose}>
          ЗАКРЫТЬ
        </button>
      }
    >
      <p className="reminder-lead">
        У вас {tasks.length} задач с приближающимся дедлайном:
      </p>
      <div className="reminder-list">
        {tasks.map((task, i) => {
          const { view, chip } = reminderEntry(task, now)
          return (
            <div
              key={`${view.id}-${i}`}
              className={chip.overdue ? 'task-card reminder-entry overdue' : 'task-card reminder-entry today'}
              role="button"
              tabIndex={0}
              onClick={() => {
                onClose()
                onOpenTask(view.id)
              }}
              onKeyDown={(e) => {
                if (e.key === 'Enter') {
                  onClose()
                  onOpenTask(view.id)
                }
              }}
            >
              <div className="reminder-row">
                <span className="reminder-title">{view.title}</span>
                <span className="reminder-chip">{chip.text}</span>
              </div>
              {view.description !== '' && <div className="reminder-desc">{descriptionPreview(view.description)}</div>}
            </div>
          )
        })}
      </div>
    </DialogFrame>
  )
}
