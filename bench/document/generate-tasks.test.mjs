// The benchmark must store records the document accepts as tasks, or it
// measures something other than the product.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { generateTasks, localDay } from './generate-tasks.mjs';

const today = new Date(2026, 2, 10, 9, 0, 0);
const tasks = generateTasks(2000, { today });

describe('generated tasks', () => {
  it('are valid task records with unique ids', () => {
    const ids = new Set();
    for (const t of tasks) {
      assert.equal(typeof t.id, 'string');
      ids.add(t.id);
      assert.ok(t.title.trim().length > 0);
      assert.equal(typeof t.description, 'string');
      assert.ok(['critical', 'high', 'medium', 'low'].includes(t.priority));
      assert.ok(['backlog', 'inprogress', 'review', 'done'].includes(t.status));
      assert.ok(['q1', 'q2', 'q3', 'q4'].includes(t.quadrant));
      assert.equal(typeof t.completed, 'boolean');
      assert.match(t.createdAt, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
      assert.ok(Array.isArray(t.tags) && t.tags.every((tag) => typeof tag === 'string'));
      assert.equal(new Set(t.tags).size, t.tags.length, 'no tag twice');
      // Optional fields are left out rather than stored empty.
      if ('dueDate' in t) assert.match(t.dueDate, /^\d{4}-\d\d-\d\d$/);
      if ('dueTime' in t) {
        assert.match(t.dueTime, /^([01]\d|2[0-3]):[0-5]\d$/);
        assert.ok('dueDate' in t, 'a due time only beside a due day');
      }
      if ('estimate' in t) assert.ok(Number.isFinite(t.estimate) && t.estimate >= 0);
      for (const v of Object.values(t)) assert.ok(v !== null && v !== undefined);
    }
    assert.equal(ids.size, tasks.length);
  });

  it('spread over all quadrants, with due days past and future, tags and completed ones', () => {
    const share = (pred) => tasks.filter(pred).length / tasks.length;
    for (const q of ['q1', 'q2', 'q3', 'q4']) assert.ok(share((t) => t.quadrant === q) > 0.2);
    const todayKey = localDay(today, 0);
    assert.ok(share((t) => t.dueDate && t.dueDate < todayKey) > 0.05, 'some overdue');
    assert.ok(share((t) => t.dueDate && t.dueDate > todayKey) > 0.2, 'many due later');
    assert.ok(share((t) => !t.dueDate) > 0.3, 'many without a due day');
    assert.ok(share((t) => t.tags.length > 0) > 0.4);
    assert.ok(share((t) => t.completed) > 0.1);
  });

  it('are the same for the same seed and differ for another', () => {
    assert.deepEqual(generateTasks(50, { today }), generateTasks(50, { today }));
    assert.notDeepEqual(generateTasks(50, { today, seed: 1 }), generateTasks(50, { today, seed: 2 }));
  });

  it('count local calendar days across month ends', () => {
    assert.equal(localDay(new Date(2026, 0, 31, 23, 30), 1), '2026-02-01');
    assert.equal(localDay(new Date(2026, 2, 1, 0, 10), -1), '2026-02-28');
    assert.equal(localDay(new Date(2028, 1, 28, 12), 1), '2028-02-29');
  });
});
