import type { CardActions } from '../hooks/useCardActions'
import type { TaskFilter } from '../hooks/useTaskFilter'
import type { TaskStore } from '../hooks/useTaskStore'
import type { ClockSource } from '../lib/clockSource'
import type { Task, TaskPreset } from '../lib/task'
import type { Preferences } from '../hooks/usePreferences'
import type { ChatViewProps } from '../chat/ChatView'
import type { SettingsNetworkProps } from '../chat/SettingsView'

/**
 * What the application hands every view. A view takes the members it needs
 * (its props type is a subset of this); everything here is owned by the
 * application component.
 */
export interface ViewProps {
  /** The whole task list, in store order. */
  tasks: readonly Task[]
  /** The search and filter of the frame; a view lists `filterTasks(its tasks)`. */
  filterTasks: TaskFilter
  /** Handlers for task cards; one object for the life of the page. */
  cardActions: CardActions
  /** The moment overdue marks are computed for; changes only when some mark may. */
  overdueNow: Date
  /** Subscribe (useNow) where the current time must show or move every second. */
  clock: ClockSource
  /** Opens the task form on a new task, with fields preset from where it was asked for. */
  openNewTask: (preset?: TaskPreset) => void
  /** The task store's operations (addTask, updateTask, moveTask, deleteTask, toggleComplete). */
  store: Omit<TaskStore, 'tasks'>
  /** The persisted preferences, each as [value, setter]. */
  preferences: Preferences
  /** The chat view's history, connection flag and send operation (the chat feature's). */
  chatView: ChatViewProps
  /** The settings view's network state and handlers (the chat feature's). */
  network: SettingsNetworkProps
}
