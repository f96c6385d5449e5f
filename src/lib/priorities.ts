export const PRIORITIES = ['critical', 'high', 'medium', 'low'] as const
export type PriorityId = (typeof PRIORITIES)[number]

/**
 * The priority as a class name, or null for a value that is none of the four
 * (an imported record may carry anything, and it must not become markup).
 */
export function knownPriority(value: unknown): PriorityId | null {
  return (PRIORITIES as readonly unknown[]).includes(value) ? (value as PriorityId) : null
}
