import { buildDemoTasks } from '../demoTasks'
import { getNativeBridge } from '../nativeBridge'
import { onPageLeaving } from '../pageLeaving'
import { tasksPref } from '../preferences'
import type { Task } from '../task'
import { PartlyUnreadable } from '../unreadable'
import { installStorageLayer } from './activeStore'
import type { FrameScheduler } from './nativeLayer'
import { openNativeStore } from './openStore'
import { followStoreChanges } from './storeEvents'

/**
 * Opens the page's storage before anything reads it: in the desktop program
 * its store (moving local storage into it on the first start), in a plain
 * browser local storage, which needs no opening. Rejects with the store's
 * text when it cannot be opened; nothing may run over empty data then.
 */
export async function startStorage(frame?: FrameScheduler): Promise<void> {
  const invoke = getNativeBridge()?.core?.invoke
  if (typeof invoke !== 'function') return
  const layer = await openNativeStore({
    invoke,
    parseTasks: tasksPref.parse,
    partOf: (error) => (error instanceof PartlyUnreadable ? (error.value as Task[]) : undefined),
    defaultTasks: buildDemoTasks,
    frame,
  })
  installStorageLayer(layer)
  followStoreChanges(layer)
  onPageLeaving(layer.flush)
}
