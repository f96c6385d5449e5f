import type { ReactElement } from 'react'

/** Header icons of the dialogs, 16 px line drawings. */
const line = { fill: 'none', strokeWidth: 1.5, strokeLinecap: 'round', strokeLinejoin: 'round' } as const

export const DiamondIcon = (): ReactElement => (
  <svg className="modal-icon" viewBox="0 0 24 24" {...line} stroke="#00f2fa" aria-hidden="true">
    <polygon points="12,2 22,12 12,22 2,12" />
    <circle cx="12" cy="12" r="1.5" fill="#00f2fa" />
  </svg>
)

export const SheetIcon = (): ReactElement => (
  <svg className="modal-icon" viewBox="0 0 24 24" {...line} stroke="#00f2fa" aria-hidden="true">
    <rect x="3" y="3" width="18" height="18" />
    <line x1="7" y1="8" x2="17" y2="8" />
    <line x1="7" y1="12" x2="17" y2="12" />
    <line x1="7" y1="16" x2="13" y2="16" />
  </svg>
)

export const TiltedTagIcon = (): ReactElement => (
  <svg className="modal-icon" viewBox="0 0 24 24" {...line} stroke="currentColor" aria-hidden="true">
    <path d="M12 2l10 10-10 10L2 12z" />
    <circle cx="12" cy="7" r="1.5" />
  </svg>
)

export const ColumnsIcon = (): ReactElement => (
  <svg className="modal-icon" viewBox="0 0 24 24" {...line} stroke="currentColor" aria-hidden="true">
    <rect x="3" y="3" width="18" height="18" />
    <line x1="9" y1="3" x2="9" y2="21" />
    <line x1="15" y1="3" x2="15" y2="21" />
  </svg>
)

export const ArcDownIcon = (): ReactElement => (
  <svg className="modal-icon" viewBox="0 0 24 24" {...line} stroke="currentColor" aria-hidden="true">
    <path d="M4 10a8 8 0 0 1 16 0" />
    <line x1="12" y1="8" x2="12" y2="21" />
    <polyline points="8,17 12,21 16,17" />
  </svg>
)

export const DownloadIcon = (): ReactElement => (
  <svg className="section-icon" viewBox="0 0 24 24" {...line} stroke="currentColor" aria-hidden="true">
    <line x1="12" y1="3" x2="12" y2="16" />
    <polyline points="7,11 12,16 17,11" />
    <line x1="4" y1="21" x2="20" y2="21" />
  </svg>
)

export const UploadIcon = (): ReactElement => (
  <svg className="section-icon" viewBox="0 0 24 24" {...line} stroke="currentColor" aria-hidden="true">
    <line x1="4" y1="3" x2="20" y2="3" />
    <line x1="12" y1="8" x2="12" y2="21" />
    <polyline points="7,13 12,8 17,13" />
  </svg>
)

export const AlarmIcon = (): ReactElement => (
  <svg className="modal-icon" viewBox="0 0 24 24" {...line} stroke="var(--orange)" aria-hidden="true">
    <circle cx="12" cy="13" r="8" />
    <polyline points="12,9 12,13 15,15" />
    <line x1="5" y1="3" x2="2" y2="6" />
    <line x1="19" y1="3" x2="22" y2="6" />
  </svg>
)

export const AlertCircleIcon = (): ReactElement => (
  <svg className="modal-icon" viewBox="0 0 24 24" {...line} stroke="#00f2fa" aria-hidden="true">
    <circle cx="12" cy="12" r="10" />
    <line x1="12" y1="7" x2="12" y2="13" />
    <circle cx="12" cy="17" r="0.8" fill="#00f2fa" />
  </svg>
)

export const HexagonIcon = (): ReactElement => (
  <svg className="section-icon" viewBox="0 0 24 24" {...line} stroke="#ff5101" aria-hidden="true">
    <polygon points="12,2 21,7 21,17 12,22 3,17 3,7" />
  </svg>
)

export const FourSquaresIcon = (): ReactElement => (
  <svg className="section-icon" viewBox="0 0 24 24" {...line} stroke="#00f2fa" aria-hidden="true">
    <rect x="3" y="3" width="7" height="7" />
    <rect x="14" y="3" width="7" height="7" />
    <rect x="3" y="14" width="7" height="7" />
    <rect x="14" y="14" width="7" height="7" />
  </svg>
)
