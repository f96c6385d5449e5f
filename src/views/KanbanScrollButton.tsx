import type { ReactElement } from 'react'

export interface KanbanScrollButtonProps {
  direction: 'left' | 'right'
  onClick: () => void
}

const LOOK = {
  left: { title: 'Прокрутить влево', points: '9 2 4 7 9 12' },
  right: { title: 'Прокрутить вправо', points: '5 2 10 7 5 12' },
} as const

/** One of the two buttons that move the board sideways. */
export function KanbanScrollButton({ direction, onClick }: KanbanScrollButtonProps): ReactElement {
  const { title, points } = LOOK[direction]
  return (
    <button type="button" className={`filter-btn kanban-scroll ${direction}`} title={title} aria-label={title} onClick={onClick}>
      <svg viewBox="0 0 14 14" fill="none" stroke="currentColor" strokeWidth="2" aria-hidden="true">
        <polyline points={points} />
      </svg>
    </button>
  )
}
