/** The four columns every board has, in drawing order. */
export const BASE_COLUMNS = ['backlog', 'inprogress', 'review', 'done'] as const

export interface ColumnStyle {
  title: string
  dot: string
  border: string
}

export const columnStyles: Readonly<Record<string, ColumnStyle>> = {
  backlog: { title: 'ОЧЕРЕДЬ', dot: '#888', border: '#444' },
  inprogress: { title: 'В РАБОТЕ', dot: '#00f2fa', border: '#00f2fa' },
  review: { title: 'НА ПРОВЕРКЕ', dot: '#f5c542', border: '#f5c542' },
  done: { title: 'ГОТОВО', dot: '#ff5101', border: '#ff5101' },
}

const CUSTOM_STYLE = { dot: '#00f2fa', border: '#00f2fa' }

/** Standard columns whose dot glows at rest. */
const GLOWING = new Set(['inprogress', 'review', 'done'])

export interface BoardColumn extends ColumnStyle {
  id: string
  custom: boolean
  /** The dot's shadow at rest (none for the backlog and custom columns). */
  restingGlow: boolean
}

function isBase(id: string): boolean {
  return Object.prototype.hasOwnProperty.call(columnStyles, id)
}

/** The board's columns: the standard ones, then the custom ones in their stored order. */
export function boardColumns(customColumns: readonly string[] = []): BoardColumn[] {
  const base = BASE_COLUMNS.map((id) => ({ id, custom: false, restingGlow: GLOWING.has(id), ...columnStyles[id] }))
  const custom = customColumns
    .filter((id) => typeof id === 'string' && !isBase(id))
    .map((id) => ({ id, custom: true, restingGlow: false, title: id.toUpperCase(), ...CUSTOM_STYLE }))
  return [...base, ...custom]
}

/** Whether a drop target id names a column of the board. */
export function isBoardColumn(id: string, customColumns: readonly string[]): boolean {
  return isBase(id) || customColumns.includes(id)
}
