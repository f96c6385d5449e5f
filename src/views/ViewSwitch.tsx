import type { ReactElement } from 'react'
import type { ViewId } from '../lib/views'
import { ChatView } from '../chat/ChatView'
import { SettingsView } from '../chat/SettingsView'
import { CalendarView } from './CalendarView'
import { KanbanView } from './KanbanView'
import { MatrixView } from './MatrixView'
import { PlannerView } from './PlannerView'
import type { ViewProps } from './viewProps'

/**
 * Every view by its id. A `Record` over `ViewId`, so a view id without a
 * view does not compile. Views not built yet show their empty container.
 */
const VIEWS: Record<ViewId, (props: ViewProps) => ReactElement> = {
  matrix: MatrixView,
  kanban: (props) => <KanbanView {...props} customColumns={props.preferences.customColumns[0]} />,
  calendar: CalendarView,
  planner: PlannerView,
  chat: (props) => <ChatView {...props.chatView} />,
  settings: (props) => <SettingsView {...props.network} darkMode={props.preferences.darkMode[0]} onDarkModeChange={props.preferences.darkMode[1]} />,
}

export interface ViewSwitchProps extends ViewProps {
  view: ViewId
}

/** The one view that is shown; a view that is left is removed with its own state. */
export function ViewSwitch({ view, ...props }: ViewSwitchProps): ReactElement {
  const View = VIEWS[view]
  return <View {...props} />
}
