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
