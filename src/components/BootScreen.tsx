import type { ReactElement } from 'react'
import { BootLogo } from './icons'

export interface BootScreenProps {
  lines: readonly string[]
  progress: number
}

export function BootScreen({ lines, progress }: BootScreenProps): ReactElement {
  return (
    <div id="boot">
      <BootLogo />
      <div id="boot-text">
        {lines.map((line, i) => (
          <span key={i} style={{ animationDelay: `${i * 0.15}s` }}>
            {line}
          </span>
        ))}
      </div>
      <div id="boot-bar">
        <div id="boot-bar-inner" style={{ width: `${progress}%` }} />
      </div>
    </div>
  )
}
