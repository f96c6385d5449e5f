/**
 * A new task id: the time in base 36, "_", and up to five base-36 characters
 * of a random fraction, so ids made in the same millisecond still differ.
 */
export function newTaskId(nowMs: number = Date.now(), random: number = Math.random()): string {
  const fraction = random.toString(36)
  const digits = fraction.startsWith('0.') ? fraction.slice(2, 7) : ''
  return `${nowMs.toString(36)}_${digits}`
}

/**
 * The list with every task its own id: a task whose id repeats an earlier
 * one's, or that has no usable id, gets a fresh one; the first keeps its
 * own. Two records under one id would open, delete and undo as one. The
 * same array comes back when nothing needed changing.
 */
export function withOwnIds<T extends { id?: unknown }>(tasks: readonly T[], makeId: () => string = () => newTaskId()): T[] {
  const owned = (id: unknown): id is string => typeof id === 'string' && id !== ''
  const taken = new Set<string>()
  let repeats = false
  for (const task of tasks) {
    if (owned(task.id) && !taken.has(task.id)) taken.add(task.id)
    else repeats = true
  }
  if (!repeats) return tasks as T[]
  const kept = new Set<string>()
  return tasks.map((task) => {
    if (owned(task.id) && !kept.has(task.id)) {
      kept.add(task.id)
      return task
    }
    let id = makeId()
    while (taken.has(id)) id = makeId()
    taken.add(id)
    return { ...task, id }
  })
}
