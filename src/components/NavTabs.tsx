import type { ReactElement } from 'react'
import type { ViewId } from '../lib/views'
import { CalendarIcon, ChatIcon, ClockIcon, GearIcon, KanbanIcon, MatrixIcon } from './icons'

const TABS: readonly { view: ViewId; label: string; icon: () => ReactElement }[] = [
  { view: 'matrix', label: 'МАТРИЦА', icon: MatrixIcon },
  { view: 'kanban', label: 'КАНБАН', icon: KanbanIcon },
  { view: 'calendar', label: 'КАЛЕНДАРЬ', icon: CalendarIcon },
  { view: 'planner', label: 'ПЛАНЕР', icon: ClockIcon },
  { view: 'chat', label: 'ЧАТ', icon: ChatIcon },
  { view: 'settings', label: 'НАСТРОЙКИ', icon: GearIcon },
]

export interface NavTabsProps {
  activeView: ViewId
  onSelect: (view: ViewId) => void
}

export function NavTabs({ activeView, onSelect }: NavTabsProps): ReactElement {
  return (
    <nav className="nav-tabs">
      {TABS.map(({ view, label, icon: Icon }) => (
        <button
          key={view}
          type="button"
          className={view === activeView ? 'nav-tab active' : 'nav-tab'}
          data-view={view}
          title={label}
          onClick={() => onSelect(view)}
        >
          <Icon />
          <span className="tab-text">{label}</span>
        </button>
      ))}
    </nav>
  )
}
