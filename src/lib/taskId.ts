/**
 * A new task id: the time in base 36, "_", and up to five base-36 characters
 * of a random fraction, so ids made in the same millisecond still differ.
 */
export function newTaskId(nowMs: number = Date.now(), random: number = Math.random()): string {
  const fraction = random.toString(36)
  const digits = fraction.startsWith('0.') ? fraction.slice(2, 7) : ''
  return `${nowMs.toString(36)}_${digits}`
}
