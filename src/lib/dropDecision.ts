import { isBoardColumn } from './kanbanColumns'
import type { TaskChanges } from './task'

/** What kind of drop target a card was released over; each target says so itself. */
export type DropTargetKind = 'quadrant' | 'column'

const QUADRANT_IDS = new Set(['q1', 'q2', 'q3', 'q4'])

export interface DropDecision {
  kind: DropTargetKind
  targetId: string
  changes: TaskChanges
}

/**
 * What a drop changes. A quadrant drop changes only the quadrant; a column
 * drop the status, and completion with it (done in "done", open anywhere
 * else). The target's kind decides, not its name: a custom column called
 * "q1" is a column. Anything else changes nothing.
 */
export function decideDrop(
  target: { id: string; kind?: DropTargetKind } | null,
  customColumns: readonly string[],
): DropDecision | null {
  if (!target) return null
  const { id, kind } = target
  if (kind === 'quadrant' && QUADRANT_IDS.has(id)) {
    return { kind, targetId: id, changes: { quadrant: id } }
  }
  if (kind === 'column' && isBoardColumn(id, customColumns)) {
    return { kind, targetId: id, changes: { status: id, completed: id === 'done' } }
  }
  return null
}
