import type { DragEndEvent, DragStartEvent } from '@dnd-kit/core'
import { useCallback, useLayoutEffect, useRef, useState } from 'react'
import { decideDrop, type DropTargetKind } from '../lib/dropDecision'
import { playDropSound } from '../lib/sounds'
import type { Task, TaskChanges } from '../lib/task'

export interface TaskDragInputs {
  tasks: readonly Task[]
  moveTask: (id: string, changes: TaskChanges) => void
  customColumns: readonly string[]
  soundEnabled: boolean
  /** Plays the drop click; replaced in tests. */
  playSound?: () => void
}

export interface TaskDrag {
  /** The task picked up, drawn in the overlay; null when none is (or it was not found). */
  draggedTask: Task | null
  handleDragStart: (event: DragStartEvent) => void
  handleDragEnd: (event: DragEndEvent) => void
  handleDragCancel: () => void
}

const LABEL = { quadrant: '[DnD] Matrix Drop:', column: '[DnD] Kanban Drop:' } as const

/**
 * What a drag does: at its start the task is copied for the overlay; at its
 * end the target decides the change, which is written and confirmed by the
 * click even when the card lands where it already was. A cancelled drag
 * changes nothing.
 */
export function useTaskDrag({ tasks, moveTask, customColumns, soundEnabled, playSound = playDropSound }: TaskDragInputs): TaskDrag {
  const [draggedTask, setDraggedTask] = useState<Task | null>(null)
  // The handlers keep their identity; they read the latest inputs here.
  const latest = useRef({ tasks, moveTask, customColumns, soundEnabled, playSound })
  useLayoutEffect(() => {
    latest.current = { tasks, moveTask, customColumns, soundEnabled, playSound }
  })

  const handleDragStart = useCallback((event: DragStartEvent) => {
    const id = String(event.active.id)
    console.log('[DnD] Drag start:', id)
    setDraggedTask(latest.current.tasks.find((t) => t.id === id) ?? null)
  }, [])

  const handleDragEnd = useCallback((event: DragEndEvent) => {
    const id = String(event.active.id)
    const over = event.over
    console.log('[DnD] Drag end:', { id, overId: over ? String(over.id) : undefined })
    const { moveTask, customColumns, soundEnabled, playSound } = latest.current
    const kind = over?.data.current?.kind as DropTargetKind | undefined
    const decision = decideDrop(over ? { id: String(over.id), kind } : null, customColumns)
    if (decision) {
      console.log(LABEL[decision.kind], id, '->', decision.targetId)
      moveTask(id, decision.changes)
      if (soundEnabled) playSound()
    }
    setDraggedTask(null)
  }, [])

  const handleDragCancel = useCallback(() => setDraggedTask(null), [])

  return { draggedTask, handleDragStart, handleDragEnd, handleDragCancel }
}
