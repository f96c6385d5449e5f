// Deterministic task records for the document benchmark: the same seed gives
// the same list, so runs compare.

const verbs = ['Проверить', 'Подготовить', 'Согласовать', 'Исправить', 'Обновить', 'Написать', 'Разобрать', 'Настроить'];
const nouns = ['отчёт', 'макет', 'договор', 'сервер', 'бюджет', 'релиз', 'тест', 'план', 'склад', 'маршрут'];
const details = ['по проекту', 'для клиента', 'на неделю', 'команды', 'отдела', 'квартала'];
const priorities = ['critical', 'high', 'medium', 'low'];
const statuses = ['backlog', 'inprogress', 'review', 'done'];
const quadrants = ['q1', 'q2', 'q3', 'q4'];
const tagPool = ['design', 'dev', 'urgent', 'personal', 'other'];

// mulberry32: small, fast, good enough to spread test data.
export function prng(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const pad = (n) => String(n).padStart(2, '0');

// YYYY-MM-DD of the local calendar day `offset` days from `today`.
export function localDay(today, offset) {
  const d = new Date(today.getFullYear(), today.getMonth(), today.getDate() + offset);
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
}

// count task records; about half have a due day (a fifth of those already
// past), a third a due time, most an estimate and tags; a fifth are completed.
export function generateTasks(count, { today = new Date(), seed = 7 } = {}) {
  const rand = prng(seed);
  const pick = (list) => list[Math.floor(rand() * list.length)];
  const created = today.getTime() - 30 * 86_400_000;
  const tasks = [];
  for (let i = 0; i < count; i++) {
    const task = {
      id: `bench_${i.toString(36)}_${Math.floor(rand() * 36 ** 5).toString(36)}`,
      title: `${pick(verbs)} ${pick(nouns)} ${pick(details)} №${i + 1}`,
      description: rand() < 0.8 ? `Задача ${i + 1}: ${pick(verbs).toLowerCase()} ${pick(nouns)} ${pick(details)}` : '',
      priority: pick(priorities),
      status: pick(statuses),
      quadrant: quadrants[i % 4],
      tags: [],
      completed: rand() < 0.2,
      createdAt: new Date(created + i * 60_000).toISOString(),
    };
    if (rand() < 0.5) {
      task.dueDate = localDay(today, Math.floor(rand() * 40) - 8);
      if (rand() < 0.66) task.dueTime = `${pad(8 + Math.floor(rand() * 11))}:${pick(['00', '15', '30', '45'])}`;
    }
    if (rand() < 0.8) task.estimate = Math.floor(rand() * 16) / 2;
    const tagCount = Math.floor(rand() * 3);
    for (let t = 0; t < tagCount; t++) {
      const tag = pick(tagPool);
      if (!task.tags.includes(tag)) task.tags.push(tag);
    }
    tasks.push(task);
  }
  return tasks;
}
