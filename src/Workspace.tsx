import { memo, type ReactElement } from 'react'
import { FilterBar } from './components/FilterBar'
import { TaskDndContext } from './dnd/TaskDndContext'
import type { TaskFilterState } from './hooks/useTaskFilter'
import type { ViewId } from './lib/views'
import type { ViewProps } from './views/viewProps'
import { ViewSwitch } from './views/ViewSwitch'

export interface WorkspaceProps extends Omit<ViewProps, 'filterTasks'> {
  view: ViewId
  filter: TaskFilterState
  soundEnabled: boolean
}

/**
 * The page under the header: the drag context, the search and filter bar and
 * the shown view. Memoised: with thousands of cards in the view, a change
 * that is not its own (a dialog opening or closing, the header, the status
 * bar) must not re-render it, nor let the drag context re-measure its targets.
 */
export const Workspace = memo(function Workspace({ view, filter, soundEnabled, ...viewProps }: WorkspaceProps): ReactElement {
  const [customColumns] = viewProps.preferences.customColumns
  const [customTags] = viewProps.preferences.customTags
  return (
    <TaskDndContext tasks={viewProps.tasks} moveTask={viewProps.store.moveTask} customColumns={customColumns} soundEnabled={soundEnabled}>
      <main>
        <FilterBar filter={filter} customTags={customTags} addTask={viewProps.store.addTask} />
        <ViewSwitch view={view} {...viewProps} filterTasks={filter.filterTasks} />
      </main>
    </TaskDndContext>
  )
})
