export type ViewId = 'matrix' | 'kanban' | 'calendar' | 'planner' | 'chat' | 'settings'
