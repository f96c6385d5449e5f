import { FIXED_FILTER_IDS } from './filterTasks'
import { BASE_STATUSES } from './taskFields'
import { STANDARD_TAGS } from './tags'

/** How a typed name becomes a tag or column id: trimmed and in lower case. */
export function normaliseName(text: string): string {
  return text.trim().toLowerCase()
}

/**
 * Names a custom tag may not take: the standard tags already exist, and a
 * fixed filter id would share its filter button's value with the tag's.
 */
export const RESERVED_TAG_NAMES: readonly string[] = [...STANDARD_TAGS, ...FIXED_FILTER_IDS]
/** Names a custom column may not take: the base columns already exist; the fixed filter ids as for tags. */
export const RESERVED_COLUMN_NAMES: readonly string[] = [...BASE_STATUSES, ...FIXED_FILTER_IDS]

export interface AddOutcome {
  /** The list after the attempt; the same array when nothing was added. */
  list: string[]
  /** Whether the text field is to be emptied. */
  clearField: boolean
}

/**
 * Adding by the "+" button (tags and columns) and by Enter in the columns
 * field: an empty, existing or reserved name changes nothing and the field
 * keeps its text.
 */
export function addByButton(list: string[], text: string, reserved: readonly string[]): AddOutcome {
  const name = normaliseName(text)
  if (name === '' || list.includes(name) || reserved.includes(name)) return { list, clearField: false }
  return { list: [...list, name], clearField: true }
}

/**
 * Adding a tag by Enter: a blank field does nothing; otherwise the field is
 * emptied, and the name is added only when new and not reserved.
 */
export function addTagByEnter(list: string[], text: string, reserved: readonly string[]): AddOutcome {
  const name = normaliseName(text)
  if (name === '') return { list, clearField: false }
  if (list.includes(name) || reserved.includes(name)) return { list, clearField: true }
  return { list: [...list, name], clearField: true }
}

/**
 * An imported name list as the dialogs would have built it by typing each
 * name: trimmed and lower-cased, without blank, reserved or repeated names,
 * in first-seen order.
 */
export function acceptedNames(list: readonly string[], reserved: readonly string[]): string[] {
  const names = list.map(normaliseName).filter((name) => name !== '' && !reserved.includes(name))
  return uniqueNames(names)
}

/** A stored list with each name once, in first-seen order. */
export function uniqueNames(list: readonly string[]): string[] {
  return [...new Set(list)]
}
