import { decideDrop, type DropTargetKind } from './dropDecision'
import { QUADRANT_DETAIL_LABELS, statusLabel } from './taskLabels'

/** A drop target as the drag layer reports it: its id and the kind it says it is. */
export interface AnnouncedTarget {
  id: string
  kind?: DropTargetKind
}

/** How a quadrant or column is called aloud; null for anything that takes no drop. */
export function dropTargetName(target: AnnouncedTarget | null, customColumns: readonly string[]): string | null {
  const decision = decideDrop(target, customColumns)
  if (!decision) return null
  return decision.kind === 'quadrant'
    ? `квадрант ${QUADRANT_DETAIL_LABELS[decision.targetId as keyof typeof QUADRANT_DETAIL_LABELS]}`
    : `колонка ${statusLabel(decision.targetId)}`
}

const named = (title: string) => (title.trim() === '' ? 'без названия' : `«${title}»`)

export const DRAG_INSTRUCTIONS =
  'Чтобы перенести задачу, нажмите пробел, выберите квадрант или колонку стрелками и нажмите пробел ещё раз; Escape отменяет перенос. Enter открывает карточку задачи.'

/**
 * What a screen reader hears as a card is carried. The names come from the
 * same decision as the drop itself, so "перенесена" is said only of a drop
 * that changes the task.
 */
export function dragAnnouncement(
  moment: 'start' | 'over' | 'end' | 'cancel',
  title: string,
  target: AnnouncedTarget | null,
  customColumns: readonly string[],
): string {
  const task = `Задача ${named(title)}`
  const place = dropTargetName(target, customColumns)
  switch (moment) {
    case 'start':
      return `${task} поднята.`
    case 'over':
      return place ? `${task} над целью: ${place}.` : `${task} вне квадрантов и колонок.`
    case 'end':
      return place ? `${task} перенесена, цель: ${place}.` : `${task} отпущена вне квадрантов и колонок, ничего не изменилось.`
    case 'cancel':
      return `Перенос отменён, задача ${named(title)} осталась на месте.`
  }
}
