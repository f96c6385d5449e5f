import type { ReactElement } from 'react'
import { BootLogo } from './icons'

export interface StoreFailureProps {
  /** The store's own text of why it cannot be opened. */
  text: string
}

/**
 * Stands instead of the application when its store cannot be opened: the
 * page shows why, and nothing runs that could write over the user's data.
 */
export function StoreFailure({ text }: StoreFailureProps): ReactElement {
  return (
    <div id="boot">
      <BootLogo />
      <div id="store-failure" role="alert">
        <p className="store-failure-title">ДАННЫЕ НЕДОСТУПНЫ</p>
        <p className="store-failure-text">{text}</p>
        <p className="store-failure-hint">Программа ничего не изменила. Устраните причину и запустите VORTAK-7 снова.</p>
      </div>
    </div>
  )
}
