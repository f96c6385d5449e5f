import { useEffect, useRef, useState, type ReactElement } from 'react'
import { RESERVED_COLUMN_NAMES, addByButton } from '../lib/customNames'
import { STANDARD_TAGS, tagLabel } from '../lib/tags'
import type { Priority, QuadrantId } from '../lib/task'
import { PRIORITIES, QUADRANTS } from '../lib/taskFields'
import { estimateProblem, fieldsFromForm, toggleTag, withPriority, type FormFields, type TaskForm } from '../lib/taskForm'
import { BASE_STATUS_LABELS, PRIORITY_LABELS, QUADRANT_FORM_LABELS } from '../lib/taskLabels'
import { DialogFrame } from './DialogFrame'
import { DiamondIcon } from './dialogIcons'
import { RepeatFields } from './RepeatFields'
import { repeatProblem, type RepeatForm } from '../lib/repeatForm'

/** The inline new-column editor of the form; it outlives the dialog, so it reappears as it was left. */
export interface ColumnEditor {
  open: boolean
  name: string
}

export interface TaskFormDialogProps {
  /** Whether the form creates a task or edits one. */
  mode: 'new' | 'edit'
  initialForm: TaskForm
  customTags: readonly string[]
  customColumns: readonly string[]
  onCustomColumnsChange: (columns: string[]) => void
  columnEditor: ColumnEditor
  onColumnEditorChange: (editor: ColumnEditor) => void
  /** Receives the field set of a valid save; undefined fields are to be removed. */
  onSave: (fields: FormFields) => void
  onClose: () => void
}

export function TaskFormDialog(props: TaskFormDialogProps): ReactElement {
  const [form, setForm] = useState<TaskForm>(props.initialForm)
  const titleInput = useRef<HTMLInputElement>(null)
  const estimateInput = useRef<HTMLInputElement>(null)
  // Shown from a refused save until the estimate is changed.
  const [estimateError, setEstimateError] = useState<string | null>(null)
  const [repeatError, setRepeatError] = useState<string | null>(null)
  const repeatSelect = useRef<HTMLSelectElement>(null)
  const columnInput = useRef<HTMLInputElement>(null)
  const set = <K extends keyof TaskForm>(field: K, value: TaskForm[K]) => setForm((f) => ({ ...f, [field]: value }))
  const { columnEditor, onColumnEditorChange } = props

  useEffect(() => {
    if (columnEditor.open) columnInput.current?.focus()
  }, [columnEditor.open])

  const save = () => {
    const problem = estimateProblem(form)
    if (problem !== null) {
      setEstimateError(problem)
      estimateInput.current?.focus()
      return
    }
    const repeat = repeatProblem(form.repeat, form.dueDate)
    if (repeat !== null) {
      setRepeatError(repeat)
      repeatSelect.current?.focus()
      return
    }
    const fields = fieldsFromForm(form)
    if (fields) props.onSave(fields)
  }

  const createColumn = () => {
    const outcome = addByButton([...props.customColumns], columnEditor.name, RESERVED_COLUMN_NAMES)
    if (!outcome.clearField) return
    props.onCustomColumnsChange(outcome.list)
    set('status', outcome.list[outcome.list.length - 1])
    onColumnEditorChange({ open: false, name: '' })
  }

  // A task may sit in a column deleted since; the select still shows it.
  const statuses = [...Object.keys(BASE_STATUS_LABELS), ...props.customColumns]
  if (!statuses.includes(form.status)) statuses.push(form.status)
  const tagButtons = [...new Set([...STANDARD_TAGS, ...props.customTags])]

  return (
    <DialogFrame
      id="modal-task"
      titleId="modal-title"
      icon={<DiamondIcon />}
      title={props.mode === 'new' ? 'НОВАЯ ЗАДАЧА' : 'РЕДАКТИРОВАНИЕ'}
      onClose={props.onClose}
      initialFocus={titleInput}
      footer={
        <>
          <button type="button" className="btn-cancel" onClick={props.onClose}>
            ОТМЕНА
          </button>
          <button type="button" className="btn-save" onClick={save}>
            СОХРАНИТЬ
          </button>
        </>
      }
    >
      <div className="form-group">
        <label htmlFor="task-title">НАЗВАНИЕ ЗАДАЧИ</label>
        <input
          ref={titleInput}
          id="task-title"
          className="form-input"
          type="text"
          placeholder="Введите название..."
          value={form.title}
          onChange={(e) => set('title', e.target.value)}
        />
      </div>
      <div className="form-group">
        <label htmlFor="task-desc">ОПИСАНИЕ</label>
        <textarea
          id="task-desc"
          className="form-textarea"
          placeholder="Подробности задачи..."
          value={form.description}
          onChange={(e) => set('description', e.target.value)}
        />
      </div>
      <div className="form-row">
        <div className="form-group">
          <label htmlFor="task-priority">ПРИОРИТЕТ</label>
          <select
            id="task-priority"
            className="form-select"
            value={form.priority}
            onChange={(e) => setForm((f) => withPriority(f, e.target.value as Priority))}
          >
            {PRIORITIES.map((p) => (
              <option key={p} value={p}>
                {PRIORITY_LABELS[p]}
              </option>
            ))}
          </select>
        </div>
        <div className="form-group">
          <label htmlFor={columnEditor.open ? 'new-column-name' : 'task-status'}>КОЛОНКА</label>
          {columnEditor.open ? (
            <div className="new-column-editor">
              <input
                ref={columnInput}
                id="new-column-name"
                className="form-input"
                type="text"
                placeholder="Название новой колонки..."
                value={columnEditor.name}
                onChange={(e) => onColumnEditorChange({ open: true, name: e.target.value })}
              />
              <div className="new-column-actions">
                <button type="button" className="btn-save" onClick={createColumn}>
                  СОЗДАТЬ
                </button>
                <button type="button" className="btn-cancel" onClick={() => onColumnEditorChange({ open: false, name: '' })}>
                  ОТМЕНА
                </button>
              </div>
            </div>
          ) : (
            <>
              <select id="task-status" className="form-select" value={form.status} onChange={(e) => set('status', e.target.value)}>
                {statuses.map((s) => (
                  <option key={s} value={s}>
                    {Object.hasOwn(BASE_STATUS_LABELS, s) ? BASE_STATUS_LABELS[s] : s.toUpperCase()}
                  </option>
                ))}
              </select>
              <button
                type="button"
                className="btn-new-column"
                onClick={() => onColumnEditorChange({ open: true, name: columnEditor.name })}
              >
                + СОЗДАТЬ НОВУЮ КОЛОНКУ
              </button>
            </>
          )}
        </div>
      </div>
      <div className="form-row">
        <div className="form-group">
          <label htmlFor="task-quadrant">КВАДРАНТ</label>
          <select
            id="task-quadrant"
            className="form-select"
            value={form.quadrant}
            onChange={(e) => set('quadrant', e.target.value as QuadrantId)}
          >
            {QUADRANTS.map((q) => (
              <option key={q} value={q}>
                {QUADRANT_FORM_LABELS[q]}
              </option>
            ))}
          </select>
        </div>
        <div className="form-group">
          <label htmlFor="task-date">ДЕДЛАЙН</label>
          <input
            id="task-date"
            className="form-input"
            type="date"
            value={form.dueDate}
            onChange={(e) => {
              set('dueDate', e.target.value)
              setRepeatError(null)
            }}
          />
        </div>
      </div>
      <div className="form-row">
        <div className="form-group">
          <label htmlFor="task-time">ВРЕМЯ</label>
          <input id="task-time" className="form-input" type="time" value={form.dueTime} onChange={(e) => set('dueTime', e.target.value)} />
        </div>
        <div className="form-group">
          <label htmlFor="task-estimate">ОЦЕНКА (ЧАСЫ)</label>
          <input
            ref={estimateInput}
            id="task-estimate"
            className="form-input"
            type="number"
            placeholder="0"
            min="0"
            step="0.5"
            value={form.estimate}
            aria-invalid={estimateError !== null}
            aria-describedby={estimateError !== null ? 'task-estimate-error' : undefined}
            onChange={(e) => {
              set('estimate', e.target.value)
              setEstimateError(null)
            }}
          />
          {estimateError !== null && (
            <div className="form-error" id="task-estimate-error" role="alert">
              {estimateError}
            </div>
          )}
        </div>
      </div>
      <RepeatFields
        repeat={form.repeat}
        dueDate={form.dueDate}
        error={repeatError}
        selectRef={repeatSelect}
        onChange={(repeat: RepeatForm) => {
          set('repeat', repeat)
          setRepeatError(null)
        }}
      />
      <div className="form-group">
        <label>ТЕГИ</label>
        <div id="task-tags" className="form-tags">
          {tagButtons.map((tag) => (
            <button
              key={tag}
              type="button"
              className={form.tags.includes(tag) ? 'form-tag-btn active' : 'form-tag-btn'}
              data-tag={tag}
              aria-pressed={form.tags.includes(tag)}
              onClick={() => setForm((f) => ({ ...f, tags: toggleTag(f.tags, tag) }))}
            >
              {tagLabel(tag)}
            </button>
          ))}
        </div>
      </div>
    </DialogFrame>
  )
}
