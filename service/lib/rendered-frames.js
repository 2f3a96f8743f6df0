'use strict';
// The live picture when no browser is installed: frames drawn here, as PNG, in the layout of the
// demo page (its rows, the AI's pointer moving over them, a progress bar), in other colours than
// the real page so the two are never mistaken for each other.

const { EventEmitter } = require('node:events');
const zlib = require('node:zlib');
const { ITEMS, itemRect, pointerAt } = require('./pointer-path');

const WIDTH = 640;
const HEIGHT = 520;
const FRAME_MS = 100;
const BACKGROUND = [0x2b, 0x3a, 0x55];
const ROW = [0x3d, 0x4f, 0x70];
const ROW_HOT = [0x5b, 0x7b, 0xb0];
const BAR = [0x30, 0xd1, 0x58];

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(zlib.crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

// A PNG of RGB pixels (3 bytes each, rows top to bottom).
function encodePng(rgb, width, height) {
  const raw = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; y++) {
    rgb.copy(raw, y * (width * 3 + 1) + 1, y * width * 3, (y + 1) * width * 3);
  }
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8; // bit depth
  ihdr[9] = 2; // truecolour
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr), chunk('IDAT', zlib.deflateSync(raw, { level: 1 })),
    chunk('IEND', Buffer.alloc(0))]);
}

function fill(rgb, r, color) {
  const x0 = Math.max(0, Math.floor(r.x));
  const x1 = Math.min(WIDTH, Math.floor(r.x + r.w));
  const y0 = Math.max(0, Math.floor(r.y));
  const y1 = Math.min(HEIGHT, Math.floor(r.y + r.h));
  if (x1 <= x0 || y1 <= y0) return;
  // One row pixel by pixel, the others copied from it.
  const first = (y0 * WIDTH + x0) * 3;
  for (let x = x0; x < x1; x++) rgb.set(color, first + (x - x0) * 3);
  const len = (x1 - x0) * 3;
  for (let y = y0 + 1; y < y1; y++) rgb.copyWithin((y * WIDTH + x0) * 3, first, first + len);
}

// One picture: the rows, the one under the pointer lit, the progress bar at the bottom.
function drawFrame(t, progress) {
  const rgb = Buffer.alloc(WIDTH * HEIGHT * 3);
  fill(rgb, { x: 0, y: 0, w: WIDTH, h: HEIGHT }, BACKGROUND);
  const p = pointerAt(t, WIDTH);
  for (let i = 0; i < ITEMS; i++) fill(rgb, itemRect(i, WIDTH), i === p.item ? ROW_HOT : ROW);
  fill(rgb, { x: 40, y: HEIGHT - 30, w: (WIDTH - 80) * progress, h: 10 }, BAR);
  return { png: encodePng(rgb, WIDTH, HEIGHT), pointer: p };
}

class RenderedFrames extends EventEmitter {
  constructor() {
    super();
    this.pid = 0;
    this.real = false;
    this.progress = 0;
    this.timer = null;
  }

  async start() {
    const t0 = Date.now();
    const tick = () => {
      const { png, pointer } = drawFrame(Date.now() - t0, this.progress);
      this.emit('frame', { d: png.toString('base64'), w: WIDTH, h: HEIGHT });
      this.emit('cur', { x: pointer.x, y: pointer.y, down: pointer.down ? 1 : 0 });
    };
    tick();
    this.timer = setInterval(tick, FRAME_MS);
  }

  setProgress(done, total) {
    this.progress = total > 0 ? Math.min(1, done / total) : 0;
  }

  async stop() {
    clearInterval(this.timer);
    this.timer = null;
  }
}

module.exports = { RenderedFrames, drawFrame, encodePng, WIDTH, HEIGHT };
