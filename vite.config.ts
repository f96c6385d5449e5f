/// <reference types="vitest/config" />
import { defineConfig } from 'vite'
import react from '@vitejs/plugin-react'
import tailwindcss from '@tailwindcss/vite'

export default defineConfig({
  plugins: [react(), tailwindcss()],
  // The native program serves dist/ from memory at its origin's root, so
  // every asset URL is rooted at "/".
  base: '/',
  build: {
    outDir: 'dist',
    // The page policy admits no inline script, so Vite's inline preload
    // polyfill must not be emitted.
    modulePreload: { polyfill: false },
    assetsInlineLimit: 0,
  },
  server: { host: '127.0.0.1', port: 5173, strictPort: true },
  test: {
    environment: 'jsdom',
    globals: true,
    include: ['src/**/*.test.{ts,tsx}'],
    setupFiles: ['src/test/setup.ts'],
    // Generous limits: the suite must pass on a machine whose cores are busy
    // with other work; a test that hangs still fails, just later.
    testTimeout: 60_000,
    hookTimeout: 60_000,
  },
})
