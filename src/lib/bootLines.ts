export const BOOT_LINES: readonly string[] = [
  '> ИНИЦИАЛИЗАЦИЯ СИСТЕМЫ VORTAK-7...',
  '> ЗАГРУЗКА ТАКТИЧЕСКОЙ БАЗЫ ДАННЫХ...',
  '> ПОДКЛЮЧЕНИЕ НЕЙРОННОГО ИНТЕРФЕЙСА...',
  '> КАЛИБРОВКА МАТРИЦЫ...',
  '> РАЗВЁРТЫВАНИЕ КАНБАН-ПРОТОКОЛА...',
  '> СИНХРОНИЗАЦИЯ ТЕМПОРАЛЬНОГО КАЛЕНДАРЯ...',
  '> АКТИВАЦИЯ МОДУЛЯ ПЛАНИРОВАНИЯ...',
  '> ВСЕ СИСТЕМЫ В НОРМЕ.',
  '> ДОБРО ПОЖАЛОВАТЬ КАРДЕЛОН .',
  '> ДОСТУП РАЗРЕШЁН.',
]

export const BOOT_LINE_INTERVAL_MS = 450
/** How long the full bar stays up after the last line is scheduled. */
export const BOOT_HOLD_MS = 1500
export const BOOT_TOTAL_MS = BOOT_LINES.length * BOOT_LINE_INTERVAL_MS + BOOT_HOLD_MS
