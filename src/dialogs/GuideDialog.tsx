import type { ReactElement } from 'react'
import { DialogFrame } from './DialogFrame'
import { AlertCircleIcon, FourSquaresIcon, HexagonIcon } from './dialogIcons'

export interface GuideDialogProps {
  onClose: () => void
}

const QUADRANT_ITEMS = [
  { badge: 'Q1', look: 'guide-badge crit', name: 'Сделать первым', text: ' — срочно и важно. Делай немедленно.' },
  { badge: 'Q2', look: 'guide-badge plan', name: 'Запланировать', text: ' — не срочно, но важно. Поставь дату и время.' },
  { badge: 'Q3', look: 'guide-badge med', name: 'Делегировать', text: ' — срочно, но не важно. Передай кому-то.' },
  { badge: 'Q4', look: 'guide-badge lo', name: 'Исключить', text: ' — ни срочно, ни важно. Подумай, нужно ли это вообще.' },
]

const HOTKEYS = [
  { key: 'N', text: ' — создать новую задачу' },
  { key: 'Esc', text: ' — закрыть любое модальное окно' },
  { key: '?', text: ' — открыть/закрыть эту инструкцию' },
]

export function GuideDialog({ onClose }: GuideDialogProps): ReactElement {
  return (
    <DialogFrame
      id="modal-guide"
      wide
      icon={<AlertCircleIcon />}
      title="РУКОВОДСТВО ОПЕРАТОРА"
      bodyClassName="modal-body guide-body"
      onClose={onClose}
    >
      <div className="guide-section">
        <h4>
          <HexagonIcon />
          ОБЩЕЕ ОПИСАНИЕ
        </h4>
        <p>
          VORTAK-7 — тактический трекер задач с четырьмя режимами работы. Все данные автоматически сохраняются в
          браузере (localStorage) и не пропадут при перезагрузке страницы.
        </p>
      </div>
      <div className="guide-section">
        <h4>
          <FourSquaresIcon />
          1. МАТРИЦА ЭЙЗЕНХАУЭРА
        </h4>
        <p>Распределяй задачи по 4 квадрантам по принципу срочности и важности:</p>
        <ul>
          {QUADRANT_ITEMS.map((item) => (
            <li key={item.badge}>
              <span className={item.look}>{item.badge}</span> <strong>{item.name}</strong>
              {item.text}
            </li>
          ))}
        </ul>
        <p className="guide-after-list">Перетаскивай карточки задач между квадрантами мышью (Drag &amp; Drop).</p>
      </div>
      <div className="guide-section">
        <h4>ГОРЯЧИЕ КЛАВИШИ</h4>
        <ul>
          {HOTKEYS.map((item) => (
            <li key={item.key}>
              <span className="guide-key">{item.key}</span>
              {item.text}
            </li>
          ))}
        </ul>
      </div>
    </DialogFrame>
  )
}
