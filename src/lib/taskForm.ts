import { defaultRepeatForm, recurrenceFromForm, repeatFormFrom, repeatProblem, type RepeatForm } from './repeatForm'
import type { Priority, QuadrantId, Recurrence, Task, TaskPreset } from './task'
import { QUADRANTS, viewOfTask } from './taskFields'

/** What the task form's controls show; `estimate` is the number field's text. */
export interface TaskForm {
  title: string
  description: string
  priority: Priority
  status: string
  quadrant: QuadrantId
  dueDate: string
  dueTime: string
  estimate: string
  tags: string[]
  repeat: RepeatForm
}

export function defaultTaskForm(): TaskForm {
  return {
    title: '',
    description: '',
    priority: 'medium',
    status: 'backlog',
    quadrant: 'q2',
    dueDate: '',
    dueTime: '',
    estimate: '',
    tags: [],
    repeat: defaultRepeatForm(),
  }
}

/** Choosing a priority in the form also sets the quadrant that goes with it. */
export const PRIORITY_QUADRANT: Readonly<Record<Priority, QuadrantId>> = {
  critical: 'q1',
  high: 'q2',
  medium: 'q3',
  low: 'q4',
}

/** The form on a new task, which a view may open with a day, hour, column or quadrant already chosen. */
export function newTaskForm(preset?: TaskPreset): TaskForm {
  const form = defaultTaskForm()
  if (!preset) return form
  return {
    ...form,
    dueDate: preset.dueDate ?? '',
    dueTime: preset.dueTime ?? '',
    status: preset.status ?? form.status,
    quadrant: preset.quadrant && (QUADRANTS as readonly string[]).includes(preset.quadrant) ? (preset.quadrant as QuadrantId) : form.quadrant,
  }
}

/** The form filled from a stored task; fields of the wrong type show as the defaults. */
export function formFromTask(task: Task): TaskForm {
  const v = viewOfTask(task)
  return {
    title: v.title,
    description: v.description,
    priority: v.priority,
    status: v.status,
    quadrant: v.quadrant,
    dueDate: v.dueDate ?? '',
    dueTime: v.dueTime ?? '',
    estimate: v.estimate === undefined ? '' : String(v.estimate),
    tags: [...v.tags],
    repeat: repeatFormFrom(task.recurrence, v.dueDate ?? ''),
  }
}

export function withPriority(form: TaskForm, priority: Priority): TaskForm {
  return { ...form, priority, quadrant: PRIORITY_QUADRANT[priority] }
}

/** Switches a tag: off when on, else on at the end, so the order is the order of switching on. */
export function toggleTag(tags: readonly string[], tag: string): string[] {
  return tags.includes(tag) ? tags.filter((t) => t !== tag) : [...tags, tag]
}

/** What a save of the form stores; an optional field given as undefined is removed from the task. */
export type FormFields = {
  title: string
  description: string
  priority: Priority
  status: string
  quadrant: QuadrantId
  tags: string[]
  dueDate?: string
  dueTime?: string
  estimate?: number
  recurrence?: Recurrence
}

/** What the form says beside the estimate when it refuses one below zero. */
export const NEGATIVE_ESTIMATE_TEXT = 'Оценка не может быть отрицательной'

function estimateOf(form: TaskForm): number | undefined {
  const estimate = form.estimate.trim() === '' ? undefined : Number(form.estimate)
  return estimate === undefined || Number.isNaN(estimate) ? undefined : estimate
}

/** Why the form refuses its estimate, or null when it takes it; hours of work are never below zero. */
export function estimateProblem(form: TaskForm): string | null {
  const estimate = estimateOf(form)
  return estimate !== undefined && estimate < 0 ? NEGATIVE_ESTIMATE_TEXT : null
}

/**
 * The field set a save stores, or null when the title is empty after trimming
 * (such a save is ignored) or the estimate or the repeat settings are refused. The title itself is
 * kept as typed. Empty optional fields are given as undefined, so an edit
 * removes them from the stored task.
 */
export function fieldsFromForm(form: TaskForm): FormFields | null {
  if (form.title.trim() === '' || estimateProblem(form) !== null) return null
  if (repeatProblem(form.repeat, form.dueDate) !== null) return null
  const estimate = estimateOf(form)
  return {
    title: form.title,
    description: form.description,
    priority: form.priority,
    status: form.status,
    quadrant: form.quadrant,
    tags: [...form.tags],
    dueDate: form.dueDate === '' ? undefined : form.dueDate,
    dueTime: form.dueTime === '' ? undefined : form.dueTime,
    estimate,
    recurrence: recurrenceFromForm(form.repeat, form.dueDate) ?? undefined,
  }
}

/** Drops the fields given as undefined, so a new task is stored without them. */
export function withoutAbsent<T extends object>(fields: T): T {
  return Object.fromEntries(Object.entries(fields).filter(([, v]) => v !== undefined)) as T
}
