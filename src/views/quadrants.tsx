import type { ReactElement } from 'react'
import type { QuadrantId } from '../lib/task'

export interface QuadrantInfo {
  id: QuadrantId
  title: string
  icon: () => ReactElement
}

const strokes = { fill: 'none', strokeWidth: 1.5, strokeLinecap: 'round', strokeLinejoin: 'round' } as const

/** The four cells in drawing order: urgent on the left, important on top. */
export const QUADRANTS: readonly QuadrantInfo[] = [
  {
    id: 'q1',
    title: 'СДЕЛАТЬ ПЕРВЫМ // СРОЧНО + ВАЖНО',
    icon: () => (
      <svg viewBox="0 0 20 20" {...strokes} stroke="#ff5101" aria-hidden="true">
        <polygon points="10,2 18,18 2,18" />
        <line x1="10" y1="8" x2="10" y2="13" />
        <circle cx="10" cy="15.5" r="1" fill="#ff5101" />
      </svg>
    ),
  },
  {
    id: 'q2',
    title: 'ЗАПЛАНИРОВАТЬ // НЕ СРОЧНО + ВАЖНО',
    icon: () => (
      <svg viewBox="0 0 20 20" {...strokes} stroke="#00f2fa" aria-hidden="true">
        <circle cx="10" cy="10" r="7" />
        <polyline points="7,10 9.5,13 14,7" />
      </svg>
    ),
  },
  {
    id: 'q3',
    title: 'ДЕЛЕГИРОВАТЬ // СРОЧНО + НЕ ВАЖНО',
    icon: () => (
      <svg viewBox="0 0 20 20" {...strokes} stroke="#f5c542" aria-hidden="true">
        <rect x="3" y="3" width="14" height="14" rx="2" />
        <line x1="7" y1="7" x2="13" y2="13" />
        <line x1="13" y1="7" x2="7" y2="13" />
      </svg>
    ),
  },
  {
    id: 'q4',
    title: 'ИСКЛЮЧИТЬ // НЕ СРОЧНО + НЕ ВАЖНО',
    icon: () => (
      <svg viewBox="0 0 20 20" {...strokes} stroke="#666" aria-hidden="true">
        <circle cx="10" cy="10" r="7" strokeDasharray="3 3" />
        <line x1="6" y1="10" x2="14" y2="10" />
      </svg>
    ),
  },
]
