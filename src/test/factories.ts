import type { Task } from '../lib/task'

/**
 * A valid task record for tests: an open, low-priority task in the first
 * quadrant whose title is its id, unless `overrides` say otherwise.
 */
export function makeTask(overrides: Partial<Task> = {}): Task {
  const id = overrides.id ?? 't1'
  return { id, title: id, priority: 'low', status: 'backlog', quadrant: 'q1', completed: false, createdAt: '', ...overrides }
}

/** One task per id, each with the same further fields. */
export function makeTasks(ids: readonly string[], overrides: Partial<Task> = {}): Task[] {
  return ids.map((id) => makeTask({ ...overrides, id }))
}
