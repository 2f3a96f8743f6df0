'use strict';
// A real browser as the companion's worker: Debian's chromium with a private profile and its
// DevTools endpoint on 127.0.0.1. Its page is streamed with the DevTools screencast (JPEG frames,
// base64, as the protocol delivers them); the demo's AI pointer is moved and clicked in the page
// through the same connection.
//
// The protocol runs over a WebSocket. Node 20 has a WebSocket client only behind a flag, and the
// shell starts the service as plain "node server.js", so the "ws" package does it.

const { EventEmitter } = require('node:events');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const http = require('node:http');
const { spawn } = require('node:child_process');
const { pointerAt } = require('./pointer-path');

const READY_LIMIT_MS = 20000;
const POINTER_MS = 50;
const WINDOW = { width: 900, height: 700 };
const STOP_WAIT_MS = 2000;

// The browser to use: QUENTRA_BROWSER when set ("" for none), else chromium on the PATH.
function findBrowser(env = process.env) {
  if (env.QUENTRA_BROWSER !== undefined) {
    return env.QUENTRA_BROWSER !== '' && isExecutable(env.QUENTRA_BROWSER) ? env.QUENTRA_BROWSER
      : null;
  }
  for (const dir of (env.PATH ?? '').split(':')) {
    const candidate = path.join(dir || '.', 'chromium');
    if (isExecutable(candidate)) return candidate;
  }
  return null;
}

function isExecutable(file) {
  try {
    fs.accessSync(file, fs.constants.X_OK);
    return fs.statSync(file).isFile();
  } catch {
    return false;
  }
}

// The browser starts with no window: the window is opened, minimised, once it is running, and
// restored when the job starts, so a warmed-up browser is never seen before it is used.
function browserArgs(profile) {
  return [
    // Root cannot use Chromium's sandbox.
    ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []),
    `--user-data-dir=${profile}`,
    '--no-first-run', '--no-default-browser-check', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--password-store=basic',
    '--disable-extensions', '--disable-default-apps', '--disable-features=Translate,MediaRouter',
    // The companion reaches the window through the accessibility bus.
    '--force-renderer-accessibility',
    // A hidden worker must go on drawing, so the mirror keeps moving.
    '--disable-backgrounding-occluded-windows', '--disable-renderer-backgrounding',
    '--disable-background-timer-throttling',
    '--remote-debugging-address=127.0.0.1', '--remote-debugging-port=0',
    '--no-startup-window',
  ];
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function getJson(url) {
  return new Promise((resolve) => {
    const req = http.get(url, { timeout: 2000 }, (res) => {
      let body = '';
      res.setEncoding('utf8');
      res.on('data', (d) => { body += d; });
      res.on('end', () => {
        try {
          resolve(JSON.parse(body));
        } catch {
          resolve(null);
        }
      });
    });
    req.on('timeout', () => req.destroy());
    req.on('error', () => resolve(null));
  });
}

class ChromiumWorker extends EventEmitter {
  constructor(executable, pageUrl) {
    super();
    this.executable = executable;
    this.pageUrl = pageUrl;
    this.real = true;
    this.child = null;
    this.exited = null;
    this.ws = null;
    this.nextId = 1;
    this.pending = new Map();
    this.pointerTimer = null;
    this.pageWidth = WINDOW.width;
    this.stopped = false;
    this.prepared = null;
    this.spawned = null;
    this.session = null;
    this.windowId = undefined;
  }

  get pid() {
    return this.child?.pid ?? 0;
  }

  // Starts the browser and opens its window minimised, ahead of the job: a cold start takes
  // seconds, a warm one well under one. Resolves once the window is there; idempotent.
  prepare() {
    if (!this.prepared) {
      this.prepared = this.launch();
      // Whoever waits for it hears of a failure; an unused warm-up fails quietly.
      this.prepared.catch(() => {});
    }
    return this.prepared;
  }

  async launch() {
    this.profile = fs.mkdtempSync(path.join(os.tmpdir(), 'qn-browser-'));
    const child = spawn(this.executable, browserArgs(this.profile), {
      // Its own process group: stopping it reaches its helper processes too.
      detached: true,
      stdio: 'ignore',
      env: { ...process.env, ACCESSIBILITY_ENABLED: '1' },
    });
    this.child = child;
    this.exited = new Promise((resolve) => child.on('exit', () => resolve()));
    this.spawned = new Promise((resolve, reject) => {
      child.once('spawn', resolve);
      child.once('error', reject);
    });
    await this.spawned;
    await this.connect();
    const { targetId } = await this.call('Target.createTarget', {
      url: this.pageUrl, newWindow: true, windowState: 'minimized', focus: false,
      width: WINDOW.width, height: WINDOW.height,
    }) ?? {};
    if (!targetId) throw new Error('the browser opened no window');
    this.session = (await this.call('Target.attachToTarget', { targetId, flatten: true }))
      ?.sessionId;
    this.windowId = (await this.call('Browser.getWindowForTarget', { targetId }))?.windowId;
    if (!this.session || this.windowId === undefined) throw new Error('the browser has no page');
    // Loaded, and streaming already, so the first frame follows the window's return at once.
    await Promise.race([sleep(READY_LIMIT_MS), this.call('Runtime.evaluate', {
      expression: 'new Promise((loaded) => document.readyState === "complete" ? loaded() : ' +
        'addEventListener("load", () => loaded()))',
      awaitPromise: true,
    })]);
    await this.call('Page.startScreencast',
      { format: 'jpeg', quality: 70, maxWidth: 1280, maxHeight: 800, everyNthFrame: 1 });
  }

  // Connects to the browser's DevTools endpoint, which it names in its profile once it listens.
  async connect() {
    const deadline = Date.now() + READY_LIMIT_MS;
    const portFile = path.join(this.profile, 'DevToolsActivePort');
    let endpoint = null;
    while (!endpoint) {
      if (this.stopped || Date.now() > deadline) throw new Error('the browser did not get ready');
      const [port, where] = (fs.existsSync(portFile) ? fs.readFileSync(portFile, 'utf8') : '')
        .split('\n');
      if (Number(port) > 0 && where) endpoint = `ws://127.0.0.1:${Number(port)}${where}`;
      else await sleep(50);
    }
    const WebSocket = require('ws');
    const ws = new WebSocket(endpoint, { perMessageDeflate: false });
    this.ws = ws;
    ws.on('message', (data) => this.onMessage(data));
    ws.on('error', () => {});
    // Calls still waiting when the browser goes get no answer.
    ws.on('close', () => {
      for (const resolve of this.pending.values()) resolve(null);
      this.pending.clear();
    });
    await new Promise((resolve, reject) => {
      ws.once('open', resolve);
      ws.once('error', reject);
    });
  }

  // Starts the job's browser, warmed up or not; resolves once its pid is known. 'ready' follows
  // once its window is back on screen and its page streamed, then the frames.
  async start() {
    const prepared = this.prepare();
    await (this.spawned ?? prepared);
    this.show(prepared).catch((err) => {
      if (!this.stopped) this.emit('failed', err);
    });
  }

  async show(prepared) {
    await prepared;
    await this.call('Browser.setWindowBounds',
      { windowId: this.windowId, bounds: { windowState: 'normal' } }, null);
    this.movePointer();
    // The window is on screen again by now, so the companion can hide it.
    this.emit('ready');
  }

  // A DevTools call on the page's session, or on the browser itself with sessionId null.
  call(method, params = {}, sessionId = this.session) {
    if (!this.ws || this.ws.readyState !== 1) return Promise.resolve(null);
    const id = this.nextId++;
    this.ws.send(JSON.stringify({ id, method, params, ...(sessionId ? { sessionId } : {}) }));
    return new Promise((resolve) => this.pending.set(id, resolve));
  }

  onMessage(data) {
    let msg;
    try {
      msg = JSON.parse(data);
    } catch {
      return;
    }
    if (msg.id !== undefined) {
      this.pending.get(msg.id)?.(msg.result ?? null);
      this.pending.delete(msg.id);
      return;
    }
    if (msg.method === 'Page.screencastFrame') {
      const { data: d, metadata, sessionId } = msg.params;
      this.call('Page.screencastFrameAck', { sessionId });
      this.pageWidth = metadata.deviceWidth;
      this.emit('frame',
        { d, w: Math.round(metadata.deviceWidth), h: Math.round(metadata.deviceHeight) });
    }
  }

  // The demo's AI moves its pointer over the page's items and clicks them, for real.
  movePointer() {
    const t0 = Date.now();
    let wasDown = false;
    this.pointerTimer = setInterval(() => {
      const p = pointerAt(Date.now() - t0, this.pageWidth);
      this.call('Input.dispatchMouseEvent', { type: 'mouseMoved', x: p.x, y: p.y });
      if (p.down !== wasDown) {
        this.call('Input.dispatchMouseEvent', {
          type: p.down ? 'mousePressed' : 'mouseReleased', x: p.x, y: p.y, button: 'left',
          clickCount: 1,
        });
        wasDown = p.down;
      }
      this.emit('cur', { x: p.x, y: p.y, down: p.down ? 1 : 0 });
    }, POINTER_MS);
  }

  setProgress(done, total) {
    this.call('Runtime.evaluate',
      { expression: `window.setProgress && window.setProgress(${Number(done)}, ${Number(total)})` });
  }

  // Stops the browser and its helpers; the private profile goes with them.
  async stop() {
    this.stopped = true;
    clearInterval(this.pointerTimer);
    this.ws?.terminate();
    if (this.child?.pid !== undefined && this.child.exitCode === null &&
        this.child.signalCode === null) {
      const group = -this.child.pid;
      try { process.kill(group, 'SIGTERM'); } catch { /* already gone */ }
      const timer = setTimeout(() => {
        try { process.kill(group, 'SIGKILL'); } catch { /* already gone */ }
      }, STOP_WAIT_MS);
      await this.exited;
      clearTimeout(timer);
      // Helpers that outlive the browser process for a moment go too.
      try { process.kill(group, 'SIGKILL'); } catch { /* none left */ }
    }
    if (this.profile) fs.rmSync(this.profile, { recursive: true, force: true });
  }
}

module.exports = { ChromiumWorker, findBrowser, browserArgs };
