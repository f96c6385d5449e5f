import type { ReactElement, ReactNode } from 'react'
import { repeatLabel } from '../lib/recurrence'
import { tagChipClass } from '../lib/tags'
import type { Task } from '../lib/task'
import { viewOfTask } from '../lib/taskFields'
import {
  PRIORITY_LABELS,
  QUADRANT_DETAIL_LABELS,
  detailTagLabel,
  formatDue,
  formatInstantDayMonth,
  statusLabel,
} from '../lib/taskLabels'
import { DialogFrame } from './DialogFrame'
import { SheetIcon } from './dialogIcons'

export interface TaskDetailDialogProps {
  task: Task
  onClose: () => void
  /** Asks for confirmation and deletes; the id is the task's. */
  onDelete: (id: string) => void
  onEdit: (id: string) => void
  onComplete: (id: string) => void
}

function Field({ label, children }: { label: string; children: ReactNode }): ReactElement {
  return (
    <div className="detail-field">
      <div className="detail-label">{label}</div>
      <div className="detail-val">{children}</div>
    </div>
  )
}

export function TaskDetailDialog({ task, onClose, onDelete, onEdit, onComplete }: TaskDetailDialogProps): ReactElement {
  const v = viewOfTask(task)
  const repeat = repeatLabel(task)
  return (
    <DialogFrame
      id="modal-detail"
      icon={<SheetIcon />}
      title="КАРТОЧКА ЗАДАЧИ"
      bodyId="detail-body"
      onClose={onClose}
      footer={
        <>
          <button type="button" className="btn-cancel" onClick={onClose}>
            ЗАКРЫТЬ
          </button>
          <button type="button" className="btn-cancel btn-danger" onClick={() => onDelete(task.id)}>
            УДАЛИТЬ
          </button>
          <button type="button" className="btn-save" onClick={() => onEdit(task.id)}>
            РЕДАКТИРОВАТЬ
          </button>
          {!v.completed && (
            <button type="button" className="btn-save btn-complete" onClick={() => onComplete(task.id)}>
              ЗАВЕРШИТЬ
            </button>
          )}
        </>
      }
    >
      <Field label="НАЗВАНИЕ">
        <span className="detail-title">{v.title}</span>
      </Field>
      {v.description !== '' && <Field label="ОПИСАНИЕ">{v.description}</Field>}
      <div className="detail-grid">
        <Field label="ПРИОРИТЕТ">
          <span className={`tc-priority ${v.priority} detail-dot`} />
          {PRIORITY_LABELS[v.priority]}
        </Field>
        <Field label="СТАТУС">{statusLabel(v.status)}</Field>
        <Field label="КВАДРАНТ">{QUADRANT_DETAIL_LABELS[v.quadrant]}</Field>
        <Field label="ВЫПОЛНЕНИЕ">
          {v.completed ? <span className="detail-done">✓ ЗАВЕРШЕНО</span> : <span>○ В ПРОЦЕССЕ</span>}
        </Field>
      </div>
      {(v.dueDate || v.dueTime) && <Field label="ДЕДЛАЙН">{formatDue(v.dueDate, v.dueTime)}</Field>}
      {repeat && (
        <Field label="ПОВТОР">
          <span className="detail-repeat">{repeat}</span>
        </Field>
      )}
      {v.estimate !== undefined && v.estimate !== 0 && <Field label="ОЦЕНКА ВРЕМЕНИ">{`${v.estimate} ч.`}</Field>}
      {v.tags.length > 0 && (
        <Field label="ТЕГИ">
          <div className="form-tags">
            {v.tags.map((tag) => (
              <span key={tag} className={tagChipClass('tc-tag', tag)} data-tag={tag}>
                {detailTagLabel(tag)}
              </span>
            ))}
          </div>
        </Field>
      )}
      <Field label="СОЗДАНО">{formatInstantDayMonth(v.createdAt)}</Field>
    </DialogFrame>
  )
}
