// Lint for the document (src/), its build config, and the browser tests and
// benchmarks. Besides the usual rules it encodes the document's one-way
// imports: src/lib is the bottom and imports nothing of the document outside
// itself; hooks and components sit on lib; views and dialogs on those; a
// feature folder (src/chat, src/dnd) keeps its insides to itself.
import js from '@eslint/js'
import comments from '@eslint-community/eslint-plugin-eslint-comments/configs'
import { createNodeResolver, importX } from 'eslint-plugin-import-x'
import reactHooks from 'eslint-plugin-react-hooks'
import globals from 'globals'
import tseslint from 'typescript-eslint'

const zone = (target, from, message, except) => ({ target, from, message, ...(except ? { except } : {}) })

const boundaries = [
  zone(
    './src/lib',
    './src',
    'src/lib is the bottom layer: it imports nothing of the document outside src/lib (its tests may use src/test).',
    ['./lib', './test'],
  ),
  zone(
    ['./src/hooks', './src/components'],
    ['./src/views', './src/dialogs', './src/chat', './src/dnd', './src/App.tsx'],
    'Hooks and components are below the views, the dialogs and the features; pass values down instead.',
  ),
  zone('./src/views', './src/dialogs', 'Views and dialogs do not import each other; the application joins them.'),
  zone('./src/dialogs', ['./src/views', './src/dnd'], 'Views and dialogs do not import each other; the application joins them.'),
  zone(
    './src/chat',
    ['./src/views', './src/dialogs', './src/dnd'],
    'The chat feature does not reach into views, dialogs or other features.',
  ),
  zone(
    ['./src/dialogs', './src/dnd'],
    './src/chat',
    "Features do not import each other's insides.",
  ),
  zone(
    './src/views',
    './src/chat',
    'The view switch reaches the chat only through its two views.',
    ['./ChatView.tsx', './SettingsView.tsx'],
  ),
  zone('./src/dnd', ['./src/views', './src/dialogs'], 'The drag layer is below the views; it does not import them.'),
]

export default tseslint.config(
  { ignores: ['dist/**', 'node_modules/**', 'build/**', 'native/**', 'public/**'] },
  js.configs.recommended,
  comments.recommended,
  {
    // An eslint-disable comment says why, after "--", on the same line.
    rules: { '@eslint-community/eslint-comments/require-description': ['error', { ignore: [] }] },
    linterOptions: { reportUnusedDisableDirectives: 'error' },
  },
  {
    files: ['src/**/*.{ts,tsx}', 'vite.config.ts'],
    extends: [tseslint.configs.recommended, reactHooks.configs.flat.recommended],
    languageOptions: { globals: globals.browser },
    rules: {
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
    },
  },
  {
    files: ['src/**/*.{ts,tsx}'],
    plugins: { 'import-x': importX },
    settings: {
      'import-x/resolver-next': [createNodeResolver({ extensions: ['.ts', '.tsx', '.js', '.json'] })],
    },
    rules: { 'import-x/no-restricted-paths': ['error', { zones: boundaries }] },
  },
  {
    files: ['e2e/**/*.mjs', 'bench/**/*.mjs', 'native/bench/**/*.mjs', 'eslint.config.js'],
    // Functions handed to page.evaluate run in the page, so browser names are known too.
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
)
