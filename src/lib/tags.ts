export const STANDARD_TAGS = ['design', 'dev', 'urgent', 'personal', 'other'] as const

export const tagLabels: Readonly<Record<string, string>> = {
  design: 'ДИЗАЙН',
  dev: 'РАЗРАБ.',
  urgent: 'СРОЧНО',
  personal: 'ЛИЧНОЕ',
  other: 'ДРУГОЕ',
}

/** The label shown for a tag id: the standard label, else the id itself, upper-cased. */
export function tagLabel(tag: string): string {
  return (Object.hasOwn(tagLabels, tag) ? tagLabels[tag] : tag).toUpperCase()
}

export function isStandardTag(tag: string): boolean {
  return Object.hasOwn(tagLabels, tag)
}

/**
 * The class list of a tag chip: a standard tag adds its own id (it has its
 * colours), a custom one only the fixed class "custom", so a user-typed name
 * never becomes page markup.
 */
export function tagChipClass(base: string, tag: string): string {
  return isStandardTag(tag) ? `${base} ${tag}` : `${base} custom`
}
