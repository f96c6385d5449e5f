import type { ReactElement } from 'react'

const stroke = { fill: 'none', stroke: 'currentColor', strokeWidth: 2, strokeLinecap: 'round', strokeLinejoin: 'round' } as const

/** The calendar's and the planner's step buttons. */
export function ChevronLeft(): ReactElement {
  return (
    <svg viewBox="0 0 16 16" {...stroke} aria-hidden="true">
      <polyline points="10,3 5,8 10,13" />
    </svg>
  )
}

export function ChevronRight(): ReactElement {
  return (
    <svg viewBox="0 0 16 16" {...stroke} aria-hidden="true">
      <polyline points="6,3 11,8 6,13" />
    </svg>
  )
}
