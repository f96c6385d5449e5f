import { useCallback, useMemo, useState, type ReactElement } from 'react'
import { useChat } from './chat/useChat'
import { BootScreen } from './components/BootScreen'
import { Header } from './components/Header'
import { StatusBar } from './components/StatusBar'
import { DialogLayer } from './dialogs/DialogLayer'
import { useDialogDrafts } from './dialogs/useDialogDrafts'
import { useAutoBackup } from './hooks/useAutoBackup'
import { useBoot } from './hooks/useBoot'
import { useCardActions } from './hooks/useCardActions'
import { useClockSource, useOverdueNow } from './hooks/useClock'
import { isCovered, useDialogs } from './hooks/useDialogs'
import { useHotkeys } from './hooks/useHotkeys'
import { useNativeWindow } from './hooks/useNativeWindow'
import { usePreferences } from './hooks/usePreferences'
import { useReminders } from './hooks/useReminders'
import { useSaveHealth } from './hooks/useSaveHealth'
import { useTaskFilter } from './hooks/useTaskFilter'
import { useTaskStore } from './hooks/useTaskStore'
import { useUndoDelete } from './hooks/useUndoDelete'
import { countTasks } from './lib/counters'
import type { TaskPreset } from './lib/task'
import type { ViewId } from './lib/views'
import { Workspace } from './Workspace'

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
  const store = useTaskStore(saveHealth.report)
  const { tasks } = store
  const nativeWindow = useNativeWindow()
  const preferences = usePreferences(saveHealth.report)
  const chat = useChat({ userName: preferences.userName, networkMode: preferences.networkMode, report: saveHealth.report })
  const [darkMode, setDarkMode] = preferences.darkMode
  const [customTags] = preferences.customTags
  const dialogs = useDialogs(tasks)
  const reminders = useReminders(tasks, dialogs)
  const undoDelete = useUndoDelete(store, preferences.customColumns)
  useAutoBackup({ tasks, customTags, customColumns: preferences.customColumns[0] })
  const cardActions = useCardActions({ deleteTask: undoDelete.deleteTask, toggleComplete: store.toggleComplete }, dialogs)
  const drafts = useDialogDrafts()
  const [activeView, setActiveView] = useState<ViewId>('matrix')
  const filter = useTaskFilter(customTags)
  const { booting, bootLines, bootProgress } = useBoot()
  // The clock ticks outside this component: only what shows the time
  // subscribes to every tick; the page follows the overdue moment.
  const clock = useClockSource()
  const overdueNow = useOverdueNow(clock)
  const counters = useMemo(() => countTasks(tasks, overdueNow), [tasks, overdueNow])

  const { show, toggle, close } = dialogs
  const openNewTask = useCallback((preset?: TaskPreset) => show({ kind: 'taskForm', taskId: 'new', preset }), [show])
  const closeOnEscape = useCallback(() => close('taskForm', 'guide'), [close])
  const toggleGuide = useCallback(() => toggle({ kind: 'guide' }), [toggle])
  // The field belongs to the filter bar, deep in the memoised workspace; found by its id rather than a ref threaded down.
  const focusQuickAdd = useCallback(() => document.getElementById('quick-add')?.focus(), [])
  // The reminder dialog is open but not drawn while it has nothing to list.
  const undrawn = reminders.reminderOpen ? [] : (['reminders'] as const)
  useHotkeys({
    taskFormOpen: dialogs.open.taskForm !== undefined,
    formCovered: isCovered(dialogs.open, 'taskForm', undrawn),
    guideCovered: isCovered(dialogs.open, 'guide', undrawn),
    openNewTask,
    focusQuickAdd,
    closeOnEscape,
    toggleGuide,
  })
  // What the views and the dialogs are both given.
  const shared = useMemo(() => ({ tasks, store, preferences, cardActions }), [tasks, store, preferences, cardActions])
  const { soundEnabled, toggleSound } = reminders
  const switches = useMemo(() => ({ soundEnabled, darkMode }), [soundEnabled, darkMode])
  const headerActions = useMemo(
    () => ({
      selectView: setActiveView,
      showGuide: () => show({ kind: 'guide' }),
      toggleSound,
      toggleTheme: () => setDarkMode((dark) => !dark),
      showTags: () => show({ kind: 'tags' }),
      showExportImport: () => show({ kind: 'exportImport' }),
      newTask: () => openNewTask(),
      showColumns: () => show({ kind: 'columns' }),
    }),
    [show, toggleSound, setDarkMode, openNewTask],
  )

  return (
    <>
      {booting && <BootScreen lines={bootLines} progress={bootProgress} />}
      <Header
        activeView={activeView}
        counters={counters}
        switches={switches}
        actions={headerActions}
        nativeWindow={nativeWindow}
      />
      <Workspace
        view={activeView}
        {...shared}
        filter={filter}
        soundEnabled={soundEnabled}
        overdueNow={overdueNow}
        clock={clock}
        openNewTask={openNewTask}
        chatView={chat.chatViewProps}
        network={chat.networkProps}
      />
      <StatusBar
        counters={counters}
        reminders={reminders}
        clock={clock}
        saveFailing={saveHealth.failing}
        onUndo={undoDelete.offered ? undoDelete.undo : undefined}
      />
      <DialogLayer
        {...shared}
        open={dialogs.open}
        reminders={reminders}
        deleteColumn={undoDelete.deleteColumn}
        offerUndo={undoDelete.offerUndo}
        undoColumnDelete={undoDelete.offerKind === 'column' ? undoDelete.undo : undefined}
        dialogs={dialogs}
        drafts={drafts}
      />
    </>
  )
}
