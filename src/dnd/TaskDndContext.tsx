import { closestCenter, DndContext, DragOverlay, MeasuringStrategy, type Announcements, type DropAnimation } from '@dnd-kit/core'
import { useLayoutEffect, useMemo, useRef, type ReactElement, type ReactNode } from 'react'
import { TaskCard } from '../components/TaskCard'
import { dragAnnouncement, DRAG_INSTRUCTIONS, type AnnouncedTarget } from '../lib/dragAnnouncements'
import type { DropTargetKind } from '../lib/dropDecision'
import type { Task, TaskChanges } from '../lib/task'
import { CARD_DRAG_HELP_ID, CardPickup } from './CardPickup'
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
const screenReaderInstructions = { draggable: DRAG_INSTRUCTIONS }

interface Announced {
  id: string | number
  data: { current?: Record<string, unknown> }
}
const targetOf = (over: Announced | null): AnnouncedTarget | null =>
  over ? { id: String(over.id), kind: over.data.current?.kind as DropTargetKind | undefined } : null

/**
 * What the live region says as a card is picked up, carried over a target,
 * dropped or put back, in Russian. One object for the life of the board: it
 * reads the task titles and columns of the moment through a ref.
 */
function useAnnouncements(tasks: readonly Task[], customColumns: readonly string[]): Announcements {
  const latest = useRef({ tasks, customColumns })
  useLayoutEffect(() => {
    latest.current = { tasks, customColumns }
  })
  // The first target is found at once after the pick-up and its words
  // replace the pick-up's in the live region; they carry both.
  const pickedUp = useRef(false)
  return useMemo(() => {
    const say = (moment: Parameters<typeof dragAnnouncement>[0], active: Announced, over: Announced | null) => {
      const { tasks, customColumns } = latest.current
      const id = String(active.id)
      const title = tasks.find((t) => t.id === id)?.title
      return dragAnnouncement(moment, typeof title === 'string' ? title : '', targetOf(over), customColumns)
    }
    return {
      onDragStart: ({ active }) => {
        pickedUp.current = true
        return say('start', active, null)
      },
      onDragOver: ({ active, over }) => {
        const words = say('over', active, over)
        if (!pickedUp.current) return words
        pickedUp.current = false
        return `${say('start', active, null)} ${words}`
      },
      onDragEnd: ({ active, over }) => {
        pickedUp.current = false
        return say('end', active, over)
      },
      onDragCancel: ({ active, over }) => {
        pickedUp.current = false
        return say('cancel', active, over)
      },
    }
  }, [])
}

/**
 * The one drag-and-drop context of the page: it holds the task views and the
 * overlay copy that follows the pointer while the picked card stays put.
 */
export function TaskDndContext({ children, ...inputs }: TaskDndContextProps): ReactElement {
  const sensors = useCardSensors()
  const { draggedTask, handleDragStart, handleDragEnd, handleDragCancel } = useTaskDrag(inputs)
  const announcements = useAnnouncements(inputs.tasks, inputs.customColumns)
  const accessibility = useMemo(() => ({ announcements, screenReaderInstructions }), [announcements])
  return (
    <DndContext
      sensors={sensors}
      accessibility={accessibility}
      collisionDetection={closestCenter}
      measuring={measuring}
      onDragStart={handleDragStart}
      onDragEnd={handleDragEnd}
      onDragCancel={handleDragCancel}
    >
      <div id={CARD_DRAG_HELP_ID} hidden>
        {DRAG_INSTRUCTIONS}
      </div>
      <CardPickup>{children}</CardPickup>
      <DragOverlay dropAnimation={dropAnimation}>
        {draggedTask ? (
          <TaskCard task={draggedTask} isOverlay onEdit={ignore} onDelete={ignore} onToggle={ignore} onClick={ignore} />
        ) : null}
      </DragOverlay>
    </DndContext>
  )
}
