import { memo, type KeyboardEvent, type MouseEvent, type ReactElement, type SyntheticEvent } from 'react'
import { formatShortDate, isOverdue } from '../lib/dates'
import { repeatLabel } from '../lib/recurrence'
import { tagChipClass, tagLabel } from '../lib/tags'
import type { Task } from '../lib/task'
import { PRIORITIES, tagsOf } from '../lib/taskFields'
import { CheckMark } from './icons'

export type TaskAction = (id: string) => void

/** What a card spreads on its root to be picked up by the press (or key) that starts a drag. */
export interface CardGrip {
  onMouseDown: (event: SyntheticEvent<HTMLElement>) => void
  onTouchStart: (event: SyntheticEvent<HTMLElement>) => void
  /** Takes the keys that carry the card; a key it takes has its default prevented. */
  onKeyDown: (event: KeyboardEvent<HTMLElement>) => void
}

export interface TaskCardProps {
  task: Task
  onEdit: TaskAction
  onDelete: TaskAction
  onToggle: TaskAction
  onClick: TaskAction
  isOverlay?: boolean
  /**
   * Whether the due date is past, as the list that draws the card computed it
   * for the current moment; computed here when not given. Passing it lets an
   * unchanged card skip re-rendering on every clock tick.
   */
  overdue?: boolean
  /** Set by the drag layer on a card that can be picked up. */
  dragListeners?: CardGrip
  dragAttributes?: { role: string; tabIndex: number; 'aria-roledescription': string; 'aria-describedby'?: string }
}

/** A stored field that is neither text nor a number shows as empty, never as "[object Object]". */
function textOf(value: unknown): string {
  return typeof value === 'string' ? value : typeof value === 'number' && Number.isFinite(value) ? String(value) : ''
}

function TaskCardImpl({
  task,
  onEdit,
  onDelete,
  onToggle,
  onClick,
  isOverlay = false,
  overdue,
  dragListeners,
  dragAttributes,
}: TaskCardProps): ReactElement {
  const tags = tagsOf(task.tags)
  const dueDate = typeof task.dueDate === 'string' && task.dueDate !== '' ? task.dueDate : undefined
  const dueTime = typeof task.dueTime === 'string' && task.dueTime !== '' ? task.dueTime : undefined
  const late = overdue ?? isOverdue(task)
  const repeat = repeatLabel(task)
  // The priority becomes a class, so only a known one is used; others show as the default.
  const priority = (PRIORITIES as readonly unknown[]).includes(task.priority) ? textOf(task.priority) : 'medium'

  // Buttons inside the card act on their own and don't count as a click on
  // the card.
  const own = (action: TaskAction) => (e: MouseEvent) => {
    e.stopPropagation()
    action(task.id)
  }

  // Enter on the card itself opens it, as a click does; keys on its buttons
  // are theirs, and the keys of a drag are the drag's.
  const onKeyDown = (e: KeyboardEvent<HTMLElement>) => {
    dragListeners?.onKeyDown(e)
    if (e.defaultPrevented || e.key !== 'Enter' || e.target !== e.currentTarget) return
    e.preventDefault()
    onClick(task.id)
  }

  const classes = ['task-card']
  const completed = task.completed === true
  if (completed) classes.push('completed')
  if (isOverlay) classes.push('overlay')

  return (
    <div
      {...dragAttributes}
      {...dragListeners}
      className={classes.join(' ')}
      data-id={task.id}
      onClick={() => onClick(task.id)}
      onKeyDown={isOverlay ? undefined : onKeyDown}
    >
      <div className="tc-top">
        <button
          type="button"
          className={completed ? 'tc-check done' : 'tc-check'}
          aria-label={completed ? 'Вернуть в работу' : 'Отметить выполненной'}
          onClick={own(onToggle)}
        >
          <CheckMark />
        </button>
        <div className={priority ? `tc-priority ${priority}` : 'tc-priority'} />
        <div className="tc-title" title={textOf(task.title)}>
          {textOf(task.title)}
        </div>
        <div className="tc-actions">
          <button type="button" className="tc-btn" title="Редактировать" aria-label="Редактировать" onClick={own(onEdit)} />
          <button type="button" className="tc-btn del" title="Удалить" aria-label="Удалить" onClick={own(onDelete)} />
        </div>
      </div>
      {(tags.length > 0 || dueDate || repeat) && (
        <div className="tc-meta">
          {tags.map((tag, i) => (
            <span key={`${tag}-${i}`} className={tagChipClass('tc-tag', tag)} data-tag={tag}>
              {tagLabel(tag)}
            </span>
          ))}
          {dueDate && (
            <span className={late ? 'tc-due overdue' : 'tc-due'}>
              {dueTime ? `${formatShortDate(dueDate)} ${dueTime}` : formatShortDate(dueDate)}
            </span>
          )}
          {repeat && (
            <span className="tc-repeat" title={repeat}>
              {repeat}
            </span>
          )}
        </div>
      )}
    </div>
  )
}

export const TaskCard = memo(TaskCardImpl)
