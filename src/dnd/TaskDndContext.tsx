import { closestCenter, DndContext, DragOverlay, MeasuringStrategy, type DropAnimation } from '@dnd-kit/core'
import type { ReactElement, ReactNode } from 'react'
import { TaskCard } from '../components/TaskCard'
import type { Task, TaskChanges } from '../lib/task'
import { CardPickup } from './CardPickup'
import { useCardSensors } from './sensors'
import { useTaskDrag } from './useTaskDrag'

export interface TaskDndContextProps {
  tasks: readonly Task[]
  moveTask: (id: string, changes: TaskChanges) => void
  customColumns: readonly string[]
  soundEnabled: boolean
  children: ReactNode
}

const measuring = { droppable: { strategy: MeasuringStrategy.Always } }
const dropAnimation: DropAnimation = { duration: 150, easing: 'cubic-bezier(0.25, 1, 0.5, 1)' }
const ignore = () => {}

/**
 * The one drag-and-drop context of the page: it holds the task views and the
 * overlay copy that follows the pointer while the picked card stays put.
 */
export function TaskDndContext({ children, ...inputs }: TaskDndContextProps): ReactElement {
  const sensors = useCardSensors()
  const { draggedTask, handleDragStart, handleDragEnd, handleDragCancel } = useTaskDrag(inputs)
  return (
    <DndContext
      sensors={sensors}
      collisionDetection={closestCenter}
      measuring={measuring}
      onDragStart={handleDragStart}
      onDragEnd={handleDragEnd}
      onDragCancel={handleDragCancel}
    >
      <CardPickup>{children}</CardPickup>
      <DragOverlay dropAnimation={dropAnimation}>
        {draggedTask ? (
          <TaskCard task={draggedTask} isOverlay onEdit={ignore} onDelete={ignore} onToggle={ignore} onClick={ignore} />
        ) : null}
      </DragOverlay>
    </DndContext>
  )
}
