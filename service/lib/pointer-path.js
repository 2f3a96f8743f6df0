'use strict';
// Where the demo's AI pointer is at a moment: it moves from item to item of the demo page and
// clicks each one. Both workers (the real browser and the rendered frames) follow it, so the
// mirror's pointer and the picture agree.

const ITEMS = 6;
const PERIOD_MS = 1200; // one item per period: move, then click

// The item rows of the demo page, in page pixels of a page `width` wide.
function itemRect(i, width) {
  return { x: 40, y: 110 + i * 64, w: width - 80, h: 48 };
}

// { x, y, down, item } at time t (ms since the start) on a page `width` wide.
function pointerAt(t, width) {
  const k = Math.floor(t / PERIOD_MS);
  const f = (t % PERIOD_MS) / PERIOD_MS;
  const from = itemRect(k % ITEMS, width);
  const to = itemRect((k + 1) % ITEMS, width);
  const ease = f < 0.6 ? f / 0.6 : 1;
  const ax = from.x + from.w * 0.7;
  const bx = to.x + to.w * 0.25;
  const x = Math.round(ax + (bx - ax) * ease);
  const y = Math.round(from.y + from.h / 2 + (to.y - from.y) * ease);
  // A click once the pointer has arrived, one per period.
  const down = f >= 0.75 && f < 0.75 + 100 / PERIOD_MS;
  return { x, y, down, item: (k + 1) % ITEMS };
}

module.exports = { ITEMS, PERIOD_MS, itemRect, pointerAt };
