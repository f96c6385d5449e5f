import type { ReactElement } from 'react'
import { EmptySheetIcon } from './icons'

export interface EmptyStateProps {
  text: string
}

export function EmptyState({ text }: EmptyStateProps): ReactElement {
  return (
    <div className="empty-state">
      <EmptySheetIcon />
      <p>{text}</p>
    </div>
  )
}
