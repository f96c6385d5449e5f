// Probes that run inside the page under measurement. installProbes is handed to
// addInitScript, so it runs before the document's own script and must be
// self-contained (it is serialised, no closures over this module).

export function installProbes() {
  const now = () => performance.now();
  const bench = {
    marks: {},
    bootTimers: [],
    clockChanges: [],
    longTasks: [],
    eventTimings: [],
  };
  window.__bench = bench;

  // Runs cb once the next frame has been produced: a requestAnimationFrame
  // callback runs at the start of the frame, and a message posted from it is
  // handled only after that frame's style, layout and paint.
  const afterNextFrame = (cb) =>
    requestAnimationFrame((frameStart) => {
      const ch = new MessageChannel();
      ch.port1.onmessage = () => cb(frameStart, now());
      ch.port2.postMessage(null);
    });
  bench.afterNextFrame = afterNextFrame;

  // The boot screen's end is a long one-shot timer; note when its callback starts.
  const realSetTimeout = window.setTimeout;
  window.setTimeout = function (fn, delay, ...rest) {
    if (typeof fn === 'function' && Number(delay) >= 5000) {
      const wrapped = function (...args) {
        bench.bootTimers.push({ delay: Number(delay), start: now() });
        return fn.apply(this, args);
      };
      return realSetTimeout.call(window, wrapped, delay, ...rest);
    }
    return realSetTimeout.call(window, fn, delay, ...rest);
  };

  const startWatch = new MutationObserver(() => {
    const m = bench.marks;
    if (m.bootShown === undefined && document.getElementById('boot')) m.bootShown = now();
    if (m.cardsInDom === undefined && document.querySelector('.task-card')) {
      m.cardsInDom = now();
      m.cardCountAtFirst = document.querySelectorAll('.task-card').length;
      afterNextFrame((frameStart, done) => {
        m.cardsFrameStart = frameStart;
        m.cardsPainted = done;
      });
    }
    if (m.bootShown !== undefined && m.bootRemoved === undefined && !document.getElementById('boot')) {
      m.bootRemoved = now();
      afterNextFrame((frameStart, done) => {
        m.matrixFrameStart = frameStart;
        m.matrixPainted = done;
        m.cardCountAfterBoot = document.querySelectorAll('.task-card').length;
      });
      // Start-up is measured; watching later mutations would only add cost.
      startWatch.disconnect();
    }
  });
  startWatch.observe(document, { childList: true, subtree: true });

  try {
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) bench.longTasks.push({ start: e.startTime, duration: e.duration });
    }).observe({ type: 'longtask', buffered: true });
  } catch {
    /* not offered by this engine */
  }
  try {
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) {
        bench.eventTimings.push({ name: e.name, start: e.startTime, duration: e.duration });
      }
    }).observe({ type: 'event', buffered: true, durationThreshold: 16 });
  } catch {
    /* not offered by this engine */
  }

  // Records every change of the status bar clock's text, once the clock exists.
  bench.watchClock = () => {
    const el = document.getElementById('sb-time');
    if (!el) return false;
    new MutationObserver(() => bench.clockChanges.push({ at: now(), text: el.textContent })).observe(el, {
      childList: true,
      characterData: true,
      subtree: true,
    });
    return true;
  };

  // Arms a measurement of the next key press: resolves with the key-down time,
  // the first DOM change under `selector` after it and the end of the frame
  // that shows it, or with changed: false when nothing changes within waitMs.
  bench.armKey = (selector, waitMs) => {
    const target = document.querySelector(selector);
    return new Promise((resolve) => {
      const result = { changed: false };
      const onKey = (e) => {
        result.keyDown = e.timeStamp;
        result.keyHandled = now();
      };
      window.addEventListener('keydown', onKey, { capture: true, once: true });
      const watch = new MutationObserver(() => {
        watch.disconnect();
        result.changed = true;
        result.domChanged = now();
        afterNextFrame((frameStart, done) => {
          result.frameStart = frameStart;
          result.painted = done;
          result.cards = document.querySelectorAll('.task-card').length;
          resolve(result);
        });
      });
      watch.observe(target, { childList: true, characterData: true, subtree: true });
      realSetTimeout(() => {
        if (!result.changed) {
          watch.disconnect();
          resolve(result);
        }
      }, waitMs);
    });
  };
}
