import './styles/index.css'
import { StrictMode } from 'react'
import { createRoot } from 'react-dom/client'
import { App } from './App'
import { BootScreen } from './components/BootScreen'
import { StoreFailure } from './components/StoreFailure'
import { reasonText } from './lib/store/storeOps'
import { startStorage } from './lib/store/startStorage'

const element = document.getElementById('root')
if (!element) throw new Error('the page has no #root element')
const root = createRoot(element)

// The boot screen stands while the store opens; the application reads it from its first render.
root.render(<BootScreen lines={[]} progress={0} />)
startStorage().then(
  () =>
    root.render(
      <StrictMode>
        <App />
      </StrictMode>,
    ),
  (error: unknown) => {
    console.error('The store cannot be opened:', error)
    root.render(<StoreFailure text={reasonText(error)} />)
  },
)
