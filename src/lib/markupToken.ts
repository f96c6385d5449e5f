/**
 * A user-typed name as one token of markup, for a class or id that a fixed
 * prefix forms from it (`col-`, `kb-tasks-`): whitespace would split the
 * class attribute into several classes, so each whitespace character, and
 * "%" so that no two names meet, is written as its percent-escape. Names
 * without either (every base column) stay as they are.
 */
export function markupToken(name: string): string {
  return name.replace(/[%\s]/gu, (c) => encodeURIComponent(c))
}
