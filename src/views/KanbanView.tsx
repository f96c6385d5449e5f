import { useMemo, useRef, type ReactElement } from 'react'
import { boardColumns } from '../lib/kanbanColumns'
import { CardList } from './CardList'
import { KanbanColumn } from './KanbanColumn'
import { KanbanScrollButton } from './KanbanScrollButton'
import type { ViewProps } from './viewProps'

export type KanbanViewProps = Pick<ViewProps, 'tasks' | 'filterTasks' | 'cardActions' | 'overdueNow'> & {
  customColumns: readonly string[]
}

/** How far one press of a scroll button moves the board. */
export const BOARD_SCROLL_STEP = 300

/** The tasks by workflow status: the standard columns, then the user's own. */
export function KanbanView({ tasks, filterTasks, cardActions, overdueNow, customColumns }: KanbanViewProps): ReactElement {
  const boardRef = useRef<HTMLDivElement>(null)
  const scrollBy = (dx: number) => boardRef.current?.scrollBy({ left: dx, behavior: 'smooth' })

  const columns = useMemo(() => {
    const byStatus = new Map<string, typeof tasks[number][]>()
    for (const task of tasks) {
      const list = byStatus.get(task.status)
      if (list) list.push(task)
      else byStatus.set(task.status, [task])
    }
    return boardColumns(customColumns).map((column) => ({ column, listed: filterTasks(byStatus.get(column.id) ?? []) }))
  }, [tasks, filterTasks, customColumns])

  return (
    <div className="view active" id="view-kanban">
      <div className="kanban-tools">
        <KanbanScrollButton direction="left" onClick={() => scrollBy(-BOARD_SCROLL_STEP)} />
        <KanbanScrollButton direction="right" onClick={() => scrollBy(BOARD_SCROLL_STEP)} />
      </div>
      <div className="kanban-board" ref={boardRef}>
        {columns.map(({ column, listed }) => (
          <KanbanColumn key={column.id} column={column} count={listed.length}>
            <CardList
              listed={listed}
              emptyText="КОЛОНКА ПУСТА"
              overdueNow={overdueNow}
              filterKey={filterTasks}
              actions={cardActions}
            />
          </KanbanColumn>
        ))}
      </div>
    </div>
  )
}
