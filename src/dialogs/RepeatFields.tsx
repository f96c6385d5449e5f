import type { ReactElement, RefObject } from 'react'
import { REPEAT_KIND_LABELS, WEEKDAY_BUTTONS, keptLabel, monthlyChoiceLabels, type RepeatForm } from '../lib/repeatForm'

export interface RepeatFieldsProps {
  repeat: RepeatForm
  /** The form's due date, which the monthly choices are named after. */
  dueDate: string
  /** Why the last save was refused, shown until the settings or the due date change. */
  error: string | null
  selectRef: RefObject<HTMLSelectElement | null>
  onChange: (repeat: RepeatForm) => void
}

const KINDS = Object.keys(REPEAT_KIND_LABELS) as (keyof typeof REPEAT_KIND_LABELS)[]

/** The task form's "ПОВТОР" settings: the kind, its details, the end and what the next date counts from. */
export function RepeatFields({ repeat, dueDate, error, selectRef, onChange }: RepeatFieldsProps): ReactElement {
  const set = <K extends keyof RepeatForm>(field: K, value: RepeatForm[K]) => onChange({ ...repeat, [field]: value })
  const monthly = monthlyChoiceLabels(dueDate)
  const toggleDay = (day: number) =>
    set('weekDays', repeat.weekDays.includes(day) ? repeat.weekDays.filter((d) => d !== day) : [...repeat.weekDays, day])

  return (
    <div className="form-group form-repeat">
      <label htmlFor="task-repeat">ПОВТОР</label>
      <select
        ref={selectRef}
        id="task-repeat"
        className="form-select"
        value={repeat.kind}
        aria-invalid={error !== null}
        aria-describedby={error !== null ? 'task-repeat-error' : undefined}
        onChange={(e) => set('kind', e.target.value as RepeatForm['kind'])}
      >
        {repeat.kept && <option value="kept">{keptLabel(repeat)}</option>}
        {KINDS.map((kind) => (
          <option key={kind} value={kind}>
            {REPEAT_KIND_LABELS[kind]}
          </option>
        ))}
      </select>
      {repeat.kind === 'weekly' && (
        <div id="task-repeat-days" className="form-tags" role="group" aria-label="Дни недели">
          {WEEKDAY_BUTTONS.map((label, day) => (
            <button
              key={label}
              type="button"
              className={repeat.weekDays.includes(day) ? 'form-tag-btn active' : 'form-tag-btn'}
              data-day={day}
              aria-pressed={repeat.weekDays.includes(day)}
              onClick={() => toggleDay(day)}
            >
              {label}
            </button>
          ))}
        </div>
      )}
      {repeat.kind === 'monthly' && (
        <select
          id="task-repeat-month"
          className="form-select"
          aria-label="День месяца"
          value={repeat.monthBy}
          onChange={(e) => set('monthBy', e.target.value as RepeatForm['monthBy'])}
        >
          <option value="date">{monthly.date}</option>
          <option value="weekday">{monthly.weekday}</option>
        </select>
      )}
      {repeat.kind === 'interval' && (
        <div className="form-row">
          <input
            id="task-repeat-every"
            className="form-input"
            type="number"
            min="1"
            step="1"
            aria-label="Интервал"
            value={repeat.every}
            onChange={(e) => set('every', e.target.value)}
          />
          <select
            id="task-repeat-unit"
            className="form-select"
            aria-label="Единица интервала"
            value={repeat.unit}
            onChange={(e) => set('unit', e.target.value as RepeatForm['unit'])}
          >
            <option value="day">дней</option>
            <option value="week">недель</option>
            <option value="month">месяцев</option>
          </select>
        </div>
      )}
      {repeat.kind !== 'none' && repeat.kind !== 'kept' && (
        <div className="form-row">
          <select
            id="task-repeat-end"
            className="form-select"
            aria-label="Окончание повтора"
            value={repeat.end}
            onChange={(e) => set('end', e.target.value as RepeatForm['end'])}
          >
            <option value="never">без окончания</option>
            <option value="count">после N раз</option>
            <option value="until">до даты</option>
          </select>
          {repeat.end === 'count' && (
            <input
              id="task-repeat-count"
              className="form-input"
              type="number"
              min="1"
              step="1"
              aria-label="Число повторов"
              value={repeat.count}
              onChange={(e) => set('count', e.target.value)}
            />
          )}
          {repeat.end === 'until' && (
            <input
              id="task-repeat-until"
              className="form-input"
              type="date"
              aria-label="Повторять до"
              value={repeat.until}
              onChange={(e) => set('until', e.target.value)}
            />
          )}
        </div>
      )}
      {repeat.kind !== 'none' && (
        <select
          id="task-repeat-from"
          className="form-select"
          aria-label="Следующая дата считается"
          value={repeat.from}
          onChange={(e) => set('from', e.target.value as RepeatForm['from'])}
        >
          <option value="due">от дедлайна</option>
          <option value="completion">от дня выполнения</option>
        </select>
      )}
      {error !== null && (
        <div className="form-error" id="task-repeat-error" role="alert">
          {error}
        </div>
      )}
    </div>
  )
}
