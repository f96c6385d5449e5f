import '@testing-library/jest-dom/vitest'
import { cleanup, configure } from '@testing-library/react'
import { afterEach } from 'vitest'

// waitFor and findBy* give up after one second by default, too soon on a
// machine whose cores are busy with other work.
configure({ asyncUtilTimeout: 15_000 })

afterEach(() => {
  cleanup()
  window.localStorage.clear()
  document.documentElement.removeAttribute('data-theme')
  delete window.__NATIVE__
})
