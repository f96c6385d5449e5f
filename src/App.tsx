import { useCallback, useDeferredValue, useLayoutEffect, useMemo, useRef, useState, type ReactElement } from 'react'
import { BootScreen } from './components/BootScreen'
import { FilterBar } from './components/FilterBar'
import { Header } from './components/Header'
import { StatusBar } from './components/StatusBar'
import { useBoot } from './hooks/useBoot'
import { useClock } from './hooks/useClock'
import { useDialogState } from './hooks/useDialogState'
import { useHotkeys } from './hooks/useHotkeys'
import { useNativeWindow } from './hooks/useNativeWindow'
import { usePersistedState } from './hooks/usePersistedState'
import { useSaveHealth } from './hooks/useSaveHealth'
import { useTaskStore } from './hooks/useTaskStore'
import { countTasks } from './lib/counters'
import { overdueEpoch } from './lib/dates'
import { filterTaskList } from './lib/filterTasks'
import { columnsPref, networkModePref, tagsPref, themePref, usernamePref } from './lib/preferences'
import type { Task } from './lib/task'
import type { ViewId } from './lib/views'
import { EmptyView } from './views/EmptyView'
import { MatrixView } from './views/MatrixView'

/**
 * The root of the document: owns every piece of application state and hands
 * values and operations down to the frame, the views and the dialogs.
 *
 * The hooks are called in the order in which their start-up work must run:
 * task list write, bridge detection, the preference writes, boot timers,
 * clock, key listener.
 */
export function App(): ReactElement {
  const saveHealth = useSaveHealth()
  const { tasks, toggleComplete, deleteTask } = useTaskStore(saveHealth.report)
  const { appWindow, bridgeAvailable } = useNativeWindow()
  const preferences = {
    userName: usePersistedState(usernamePref, saveHealth.report),
    networkMode: usePersistedState(networkModePref, saveHealth.report),
    customColumns: usePersistedState(columnsPref, saveHealth.report),
    darkMode: usePersistedState(themePref, saveHealth.report),
    customTags: usePersistedState(tagsPref, saveHealth.report),
  }
  const [darkMode, setDarkMode] = preferences.darkMode
  const [customTags] = preferences.customTags
  const dialogs = useDialogState()
  const { setEditingTaskId, setSelectedTaskId, setGuideOpen } = dialogs

  const [activeView, setActiveView] = useState<ViewId>('matrix')
  const [activeFilter, setActiveFilter] = useState('all')
  const [searchQuery, setSearchQuery] = useState('')
  const { booting, bootLines, bootProgress } = useBoot()
  const clockTime = useClock()

  // Card handlers keep their identity for the life of the page, so the cards
  // can skip re-rendering on clock ticks; they read the latest list here.
  const tasksRef = useRef<Task[]>(tasks)
  useLayoutEffect(() => {
    tasksRef.current = tasks
  }, [tasks])

  const openNewTask = useCallback(() => setEditingTaskId('new'), [setEditingTaskId])
  const openTaskForEdit = useCallback(
    (id: string) => {
      if (tasksRef.current.some((t) => t.id === id)) setEditingTaskId(id)
    },
    [setEditingTaskId],
  )
  const showTaskDetail = useCallback((id: string) => setSelectedTaskId(id), [setSelectedTaskId])
  const confirmDeleteTask = useCallback(
    (id: string) => {
      if (!window.confirm('Удалить задачу?')) return
      deleteTask(id)
      setSelectedTaskId(null)
    },
    [deleteTask, setSelectedTaskId],
  )
  const closeOnEscape = useCallback(() => {
    setEditingTaskId(null)
    setGuideOpen(false)
  }, [setEditingTaskId, setGuideOpen])
  const toggleGuide = useCallback(() => setGuideOpen((open) => !open), [setGuideOpen])

  useHotkeys({ taskFormOpen: dialogs.editingTaskId !== null, openNewTask, closeOnEscape, toggleGuide })

  // The field shows every keystroke at once; the views filter by a deferred
  // copy, so typing stays responsive while a long list is redrawn behind it.
  const deferredQuery = useDeferredValue(searchQuery)
  const filterTasks = useCallback(
    (list: readonly Task[]) => filterTaskList(list, { searchQuery: deferredQuery, activeFilter, customTags }),
    [deferredQuery, activeFilter, customTags],
  )

  // Counting thousands of tasks every second costs a good part of a tick; the
  // overdue count can only change when the epoch does.
  const epoch = overdueEpoch(clockTime)
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const counters = useMemo(() => countTasks(tasks, clockTime), [tasks, epoch])

  const renderView = (): ReactElement => {
    switch (activeView) {
      case 'matrix':
        return (
          <MatrixView
            tasks={tasks}
            filterTasks={filterTasks}
            onEdit={openTaskForEdit}
            onDelete={confirmDeleteTask}
            onToggle={toggleComplete}
            onClick={showTaskDetail}
          />
        )
      default:
        return <EmptyView id={`view-${activeView}`} />
    }
  }

  return (
    <>
      {booting && <BootScreen lines={bootLines} progress={bootProgress} />}
      <Header
        activeView={activeView}
        onSelectView={setActiveView}
        totalCount={counters.total}
        activeCount={counters.active}
        soundEnabled={dialogs.soundEnabled}
        darkMode={darkMode}
        onHelp={() => setGuideOpen(true)}
        onToggleSound={() => dialogs.setSoundEnabled((on) => !on)}
        onToggleTheme={() => setDarkMode((dark) => !dark)}
        onTags={() => dialogs.setTagsDialogOpen(true)}
        onExport={() => dialogs.setExportDialogOpen(true)}
        onNewTask={openNewTask}
        onColumns={() => dialogs.setColumnsDialogOpen(true)}
        appWindow={appWindow}
        bridgeAvailable={bridgeAvailable}
      />
      <main>
        <FilterBar
          searchQuery={searchQuery}
          onSearch={setSearchQuery}
          activeFilter={activeFilter}
          onFilter={setActiveFilter}
          customTags={customTags}
        />
        {renderView()}
      </main>
      <StatusBar
        total={counters.total}
        done={counters.done}
        overdue={counters.overdue}
        reminderCount={dialogs.reminderTasks.length}
        reminderOpen={dialogs.reminderOpen}
        onShowReminders={() => dialogs.setReminderOpen(true)}
        clockTime={clockTime}
        saveFailing={saveHealth.failingKeys.length > 0}
      />
    </>
  )
}
