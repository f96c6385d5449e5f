import { useRef, type ReactElement, type ReactNode, type RefObject } from 'react'
import { CloseIcon } from '../components/icons'
import { useDialogFocus } from './useDialogFocus'

export interface DialogFrameProps {
  /** The overlay's element id, such as "modal-task". */
  id: string
  title: ReactNode
  icon?: ReactNode
  /** The 700 px box instead of the 500 px one. */
  wide?: boolean
  /** Further classes of the box, for the dialogs that draw it their own way. */
  boxClassName?: string
  /** Id of the title element, when a Part names it. */
  titleId?: string
  onClose: () => void
  /** The body's id, when a Part names it. */
  bodyId?: string
  bodyClassName?: string
  footer?: ReactNode
  /** The control that takes the focus when the dialog opens; the first one when not given. */
  initialFocus?: RefObject<HTMLElement | null>
  children: ReactNode
}

/**
 * The frame every dialog shares: the overlay, the box, the header with its
 * close button, the body and an optional footer. A click beside the box does
 * nothing; a dialog closes only through its own controls.
 */
export function DialogFrame(props: DialogFrameProps): ReactElement {
  const box = useRef<HTMLDivElement>(null)
  const onKeyDown = useDialogFocus(box, props.initialFocus)
  const titleId = props.titleId ?? `${props.id}-title`
  const boxClasses = ['modal', props.wide ? 'wide' : '', props.boxClassName ?? ''].filter(Boolean).join(' ')
  return (
    <div className="modal-overlay show" id={props.id}>
      <div
        ref={box}
        className={boxClasses}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        tabIndex={-1}
        onKeyDown={onKeyDown}
      >
        <div className="modal-header">
          {props.icon}
          <h3 id={titleId}>{props.title}</h3>
          <button type="button" className="modal-close" aria-label="Закрыть" onClick={props.onClose}>
            <CloseIcon />
          </button>
        </div>
        <div className={props.bodyClassName ?? 'modal-body'} id={props.bodyId}>
          {props.children}
        </div>
        {props.footer && <div className="modal-footer">{props.footer}</div>}
      </div>
    </div>
  )
}
