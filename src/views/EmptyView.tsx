import type { ReactElement } from 'react'

export interface EmptyViewProps {
  id: string
}

/** The container of a view whose content isn't drawn by the frame itself. */
export function EmptyView({ id }: EmptyViewProps): ReactElement {
  return <div className="view active" id={id} />
}
