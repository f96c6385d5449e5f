/**
 * Where an entry stood in an ordered list, remembered when it is removed so
 * that it can be put back in the same place even after the list changed:
 * before the entry that followed it, else after the one that preceded it,
 * else at its old index (clamped to the list's length).
 */
export interface ListPlace<K> {
  index: number
  previous?: K
  next?: K
}

/** The place of the entry at `index`, described by its neighbours' keys. */
export function placeAt<T, K>(list: readonly T[], index: number, key: (entry: T) => K): ListPlace<K> {
  const place: ListPlace<K> = { index }
  if (index > 0) place.previous = key(list[index - 1])
  if (index + 1 < list.length) place.next = key(list[index + 1])
  return place
}

/**
 * A new list with `entry` back at `place`. A list that already holds an entry
 * with the same key is returned as it is, so putting back twice adds nothing.
 */
export function insertAtPlace<T, K>(list: readonly T[], entry: T, place: ListPlace<K>, key: (entry: T) => K): T[] {
  const entryKey = key(entry)
  if (list.some((e) => key(e) === entryKey)) return [...list]
  let at = -1
  if (place.next !== undefined) at = list.findIndex((e) => key(e) === place.next)
  if (at < 0 && place.previous !== undefined) {
    const before = list.findIndex((e) => key(e) === place.previous)
    if (before >= 0) at = before + 1
  }
  if (at < 0) at = Math.min(Math.max(place.index, 0), list.length)
  return [...list.slice(0, at), entry, ...list.slice(at)]
}
