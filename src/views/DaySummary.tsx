import type { ReactElement } from 'react'

export interface DaySummaryProps {
  total: number
  done: number
}

/** The planner day's three figures and, when the day has tasks, its progress bar. */
export function DaySummary({ total, done }: DaySummaryProps): ReactElement {
  const left = total - done
  return (
    <div className="day-summary">
      <div className="ds-heading">СВОДКА ДНЯ</div>
      <div className="ds-figures">
        <div className="ds-figure">
          <div className="ds-num cyan" id="plan-total">{total}</div>
          <div className="ds-label">ВСЕГО</div>
        </div>
        <div className="ds-figure">
          <div className="ds-num orange" id="plan-done">{done}</div>
          <div className="ds-label">ГОТОВО</div>
        </div>
        <div className="ds-figure">
          <div className={left > 0 ? 'ds-num orange' : 'ds-num cyan'} id="plan-left">
            {left}
          </div>
          <div className="ds-label">ОСТАЛОСЬ</div>
        </div>
      </div>
      {total > 0 && (
        <div className="ds-bar">
          <div className="ds-bar-fill" style={{ width: `${(done / total) * 100}%` }} />
        </div>
      )}
    </div>
  )
}
