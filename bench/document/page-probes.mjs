// Probes that run inside the page under measurement. installProbes is handed to
// addInitScript, so it runs before the document's own script and must be
// self-contained (it is serialised, no closures over this module).

// expectedCards: how many task cards the matrix shows once it is complete.
export function installProbes({ expectedCards }) {
  const now = () => performance.now();
  const cards = document.getElementsByClassName('task-card');

  // The matrix is complete when it holds a card for every listed task, or,
  // should it draw only the part of a long list near the viewport, when its
  // quadrant counts add up to the expected number and the drawn cards have
  // stayed the same for three frames.
  let lastCount = -1;
  let sameFrames = 0;
  const matrixComplete = (expected) => {
    if (cards.length === expected) return true;
    sameFrames = cards.length === lastCount ? sameFrames + 1 : 0;
    lastCount = cards.length;
    const counted = ['q1', 'q2', 'q3', 'q4']
      .map((q) => Number(document.getElementById(`${q}-count`)?.textContent))
      .reduce((a, b) => a + b, 0);
    return counted === expected && sameFrames >= 3;
  };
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
    if (m.cardsInDom === undefined && cards.length > 0) {
      m.cardsInDom = now();
      m.cardCountAtFirst = cards.length;
      afterNextFrame((frameStart, done) => {
        m.cardsFrameStart = frameStart;
        m.cardsPainted = done;
      });
      // The list may be drawn in batches: look once a frame for the whole of it.
      const lookForAll = () => {
        if (!matrixComplete(expectedCards)) return requestAnimationFrame(lookForAll);
        m.allCardsInDom = now();
        m.bootShownWhenAllCards = document.getElementById('boot') !== null;
        afterNextFrame((frameStart, done) => {
          m.allCardsPainted = done;
        });
      };
      lookForAll();
    }
    if (m.bootShown !== undefined && m.bootRemoved === undefined && !document.getElementById('boot')) {
      m.bootRemoved = now();
      afterNextFrame((frameStart, done) => {
        m.matrixFrameStart = frameStart;
        m.matrixPainted = done;
        m.cardCountAfterBoot = cards.length;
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
  // that shows it, and the moment the view holds `expected` cards and the end
  // of that frame; fields stay unset for what did not happen within waitMs.
  bench.armKey = (selector, expected, waitMs) => {
    const target = document.querySelector(selector);
    return new Promise((resolve) => {
      const result = { changed: false, complete: false };
      let finished = false;
      const finish = () => {
        if (finished) return;
        finished = true;
        watch.disconnect();
        result.cards = cards.length;
        resolve(result);
      };
      window.addEventListener('keydown', (e) => {
        result.keyDown = e.timeStamp;
        requestAnimationFrame(lookForComplete);
      }, { capture: true, once: true });
      const watch = new MutationObserver(() => {
        if (result.changed) return;
        result.changed = true;
        result.domChanged = now();
        afterNextFrame((frameStart, done) => {
          result.firstPainted = done;
        });
      });
      watch.observe(target, { childList: true, characterData: true, subtree: true });
      lastCount = -1;
      const lookForComplete = () => {
        if (finished) return;
        if (!result.changed || !matrixComplete(expected)) return requestAnimationFrame(lookForComplete);
        result.complete = true;
        result.completeInDom = now();
        afterNextFrame((frameStart, done) => {
          result.completePainted = done;
          // Let the first-change frame land too when it is this same frame.
          realSetTimeout(finish, 0);
        });
      };
      realSetTimeout(finish, waitMs);
    });
  };
}
