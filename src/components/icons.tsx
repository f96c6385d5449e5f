import type { ReactElement } from 'react'

/** Line icons drawn in the current text colour unless a Part fixes the colour. */
const line = { fill: 'none', stroke: 'currentColor', strokeWidth: 1.5, strokeLinecap: 'round', strokeLinejoin: 'round' } as const

export function HexLogo(): ReactElement {
  return (
    <svg viewBox="0 0 36 36" fill="none" aria-hidden="true">
      <polygon points="18,2 33,10 33,26 18,34 3,26 3,10" stroke="#00f2fa" strokeWidth="1.5" />
      <circle cx="18" cy="18" r="6" fill="#00f2fa" opacity="0.3" />
      <circle cx="18" cy="18" r="2" fill="#ff5101" />
      <line x1="18" y1="2" x2="18" y2="12" stroke="#00f2fa" strokeWidth="0.5" />
      <line x1="18" y1="24" x2="18" y2="34" stroke="#00f2fa" strokeWidth="0.5" />
    </svg>
  )
}

export function BootLogo(): ReactElement {
  return (
    <svg id="boot-logo" viewBox="0 0 120 120" fill="none" aria-hidden="true">
      <circle cx="60" cy="60" r="55" stroke="#00f2fa" strokeWidth="1" strokeDasharray="4 4" />
      <circle cx="60" cy="60" r="42" stroke="#ff5101" strokeWidth="1" opacity="0.6" />
      <polygon points="60,20 95,75 25,75" stroke="#00f2fa" strokeWidth="1.5" />
      <circle cx="60" cy="55" r="8" fill="#00f2fa" opacity="0.8" />
      <line x1="60" y1="63" x2="60" y2="105" stroke="#00f2fa" strokeWidth="1" strokeDasharray="3 3" />
      <text x="60" y="115" textAnchor="middle" fill="#ff5101" fontFamily="Orbitron" fontSize="7">
        VORTAK-7
      </text>
    </svg>
  )
}

export const MatrixIcon = (): ReactElement => (
  <svg viewBox="0 0 14 14" {...line} aria-hidden="true">
    <rect x="1" y="1" width="5" height="5" />
    <rect x="8" y="1" width="5" height="5" />
    <rect x="1" y="8" width="5" height="5" />
    <rect x="8" y="8" width="5" height="5" />
  </svg>
)

export const KanbanIcon = (): ReactElement => (
  <svg viewBox="0 0 14 14" {...line} aria-hidden="true">
    <rect x="1" y="1" width="3" height="12" />
    <rect x="5.5" y="1" width="3" height="8" />
    <rect x="10" y="1" width="3" height="10" />
  </svg>
)

export const CalendarIcon = (): ReactElement => (
  <svg viewBox="0 0 14 14" {...line} aria-hidden="true">
    <rect x="1" y="2.5" width="12" height="10.5" rx="1" />
    <line x1="1" y1="5.5" x2="13" y2="5.5" />
    <line x1="4" y1="1" x2="4" y2="4" />
    <line x1="10" y1="1" x2="10" y2="4" />
  </svg>
)

export const ClockIcon = (): ReactElement => (
  <svg viewBox="0 0 14 14" {...line} aria-hidden="true">
    <circle cx="7" cy="7" r="6" />
    <polyline points="7,3.5 7,7 9.5,8.5" />
  </svg>
)

export const ChatIcon = (): ReactElement => (
  <svg viewBox="0 0 14 14" {...line} aria-hidden="true">
    <path d="M1.5 2.5h11v7h-6l-3 2.5v-2.5h-2z" />
    <circle cx="5" cy="6" r="0.6" fill="currentColor" />
    <circle cx="9" cy="6" r="0.6" fill="currentColor" />
  </svg>
)

export const GearIcon = (): ReactElement => (
  <svg viewBox="0 0 24 24" {...line} aria-hidden="true">
    <circle cx="12" cy="12" r="3" />
    <path d="M12 2v3M12 19v3M2 12h3M19 12h3M4.9 4.9l2.1 2.1M17 17l2.1 2.1M4.9 19.1L7 17M17 7l2.1-2.1" />
    <circle cx="12" cy="12" r="7" />
  </svg>
)

export const HelpIcon = (): ReactElement => (
  <svg viewBox="0 0 24 24" {...line} aria-hidden="true">
    <circle cx="12" cy="12" r="10" />
    <path d="M9.1 9a3 3 0 0 1 5.8 1c0 2-3 3-3 3" />
    <circle cx="12" cy="17" r="0.8" fill="currentColor" />
  </svg>
)

export const SoundOnIcon = (): ReactElement => (
  <svg viewBox="0 0 24 24" {...line} aria-hidden="true">
    <polygon points="11,5 6,9 2,9 2,15 6,15 11,19" />
    <path d="M15.5 8.5a5 5 0 0 1 0 7" />
    <path d="M19 5a10 10 0 0 1 0 14" />
  </svg>
)

export const SoundOffIcon = (): ReactElement => (
  <svg viewBox="0 0 24 24" {...line} aria-hidden="true">
    <polygon points="11,5 6,9 2,9 2,15 6,15 11,19" />
    <line x1="16" y1="9" x2="22" y2="15" />
    <line x1="22" y1="9" x2="16" y2="15" />
  </svg>
)

export const SunIcon = (): ReactElement => (
  <svg viewBox="0 0 24 24" {...line} aria-hidden="true">
    <circle cx="12" cy="12" r="4" />
    <path d="M12 2v2M12 20v2M2 12h2M20 12h2M4.9 4.9l1.4 1.4M17.7 17.7l1.4 1.4M4.9 19.1l1.4-1.4M17.7 6.3l1.4-1.4" />
  </svg>
)

export const MoonIcon = (): ReactElement => (
  <svg viewBox="0 0 24 24" {...line} aria-hidden="true">
    <path d="M21 12.8A9 9 0 1 1 11.2 3a7 7 0 0 0 9.8 9.8z" />
  </svg>
)

export const TagIcon = (): ReactElement => (
  <svg viewBox="0 0 24 24" {...line} aria-hidden="true">
    <path d="M20.6 13.4l-7.2 7.2a2 2 0 0 1-2.8 0L2 12V2h10l8.6 8.6a2 2 0 0 1 0 2.8z" />
    <circle cx="7" cy="7" r="1.2" fill="currentColor" />
  </svg>
)

export const ExportIcon = (): ReactElement => (
  <svg viewBox="0 0 24 24" {...line} aria-hidden="true">
    <path d="M4 10a8 8 0 0 1 16 0" />
    <line x1="12" y1="8" x2="12" y2="21" />
    <polyline points="8,17 12,21 16,17" />
  </svg>
)

export const MinimizeIcon = (): ReactElement => (
  <svg viewBox="0 0 12 12" {...line} aria-hidden="true">
    <line x1="2" y1="9" x2="10" y2="9" />
  </svg>
)

export const MaximizeIcon = (): ReactElement => (
  <svg viewBox="0 0 12 12" {...line} aria-hidden="true">
    <rect x="2" y="2" width="8" height="8" />
  </svg>
)

export const CloseIcon = (): ReactElement => (
  <svg viewBox="0 0 12 12" {...line} aria-hidden="true">
    <line x1="2" y1="2" x2="10" y2="10" />
    <line x1="10" y1="2" x2="2" y2="10" />
  </svg>
)

export const CheckMark = (): ReactElement => (
  <svg viewBox="0 0 10 10" fill="none" aria-hidden="true">
    <polyline points="2,5 4.5,8 8,2" stroke="#00f2fa" strokeWidth="2" />
  </svg>
)

export const EmptySheetIcon = (): ReactElement => (
  <svg viewBox="0 0 40 40" fill="none" stroke="#444" strokeWidth="1" aria-hidden="true">
    <rect x="5" y="8" width="30" height="24" rx="2" />
    <line x1="12" y1="15" x2="28" y2="15" />
    <line x1="12" y1="20" x2="24" y2="20" />
    <line x1="12" y1="25" x2="20" y2="25" />
  </svg>
)
