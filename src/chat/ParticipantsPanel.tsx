import { memo, useState, type ReactElement } from 'react'
import { relativeTime, type AuthorStats } from './chatDerived'
import { PeopleIcon, PersonIcon } from './chatIcons'

export interface ParticipantsPanelProps {
  names: readonly string[]
  stats: ReadonlyMap<string, AuthorStats>
  /** Names on the server's roster, while connected. */
  online: ReadonlySet<string>
  userName: string
  onUserNameChange: (name: string) => void
  now: number
}

function ParticipantEntry({ name, stats, own, online, now }: { name: string; stats?: AuthorStats; own: boolean; online: boolean; now: number }): ReactElement {
  const second = stats ? `${stats.count} сообщ. · ${relativeTime(stats.last, now)}` : '0 сообщ.'
  return (
    <div className={own ? 'chat-participant own' : 'chat-participant'} title={own ? 'Это вы' : name}>
      <div className="chat-avatar">
        {name.charAt(0).toUpperCase()}
        <span className={own || online ? 'chat-dot lit' : 'chat-dot'} />
      </div>
      <div className="chat-participant-text">
        <div className="chat-participant-name">
          <span className="chat-participant-label">{name}</span>
          {own && <span className="chat-you">ВЫ</span>}
        </div>
        <div className="chat-participant-meta">{second}</div>
      </div>
    </div>
  )
}

function NameBox({ userName, onUserNameChange }: Pick<ParticipantsPanelProps, 'userName' | 'onUserNameChange'>): ReactElement {
  // Filled from the stored name when the view is created, not afterwards.
  const [draft, setDraft] = useState(userName)
  const apply = (): void => {
    const name = draft.trim()
    if (name !== '') onUserNameChange(name)
  }
  return (
    <div className="chat-name-box">
      <div className="chat-name-label">👤 ТВОЁ ИМЯ</div>
      <div className="chat-name-row">
        <input
          type="text"
          className="chat-name-input"
          placeholder="Введи ФИО..."
          value={draft}
          onChange={(e) => setDraft(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === 'Enter') apply()
          }}
        />
        <button type="button" className="btn-save chat-name-ok" onClick={apply}>
          OK
        </button>
      </div>
      {userName === '' && <div className="chat-name-warning">⚠ ВВЕДИ ИМЯ ДЛЯ ЧАТА</div>}
    </div>
  )
}

export const ParticipantsPanel = memo(function ParticipantsPanel({
  names,
  stats,
  online,
  userName,
  onUserNameChange,
  now,
}: ParticipantsPanelProps): ReactElement {
  return (
    <aside className="chat-participants">
      <div className="chat-pane-head">
        <div className="chat-pane-title">
          <PeopleIcon /> УЧАСТНИКИ
        </div>
        <div className="chat-participant-count">
          <span>{names.length}</span> человек
        </div>
      </div>
      <div className="chat-participant-list">
        {names.length === 0 ? (
          <div className="chat-no-participants">
            <PersonIcon />
            <div>НЕТ УЧАСТНИКОВ</div>
          </div>
        ) : (
          names.map((name) => (
            <ParticipantEntry key={name} name={name} stats={stats.get(name)} own={name === userName} online={online.has(name)} now={now} />
          ))
        )}
      </div>
      <NameBox userName={userName} onUserNameChange={onUserNameChange} />
    </aside>
  )
})
