'use strict';
// The browser-job demo: the companion on a board, a worker (the real browser, or frames drawn
// here without one) mirrored live, and the demo job list. Everything that happens is published
// to the page as it arrives.

const { EventEmitter } = require('node:events');
const { Companion } = require('./companion');
const { DemoJobs, MIRRORED } = require('./demo-jobs');
const { ChromiumWorker, findBrowser } = require('./browser');
const { RenderedFrames } = require('./rendered-frames');

const BEAT_MS = 1500;
const WORKER_ACTIONS = {
  show: { cmd: 'show', reason: 'user' },
  hide: { cmd: 'hide' },
  peek: { cmd: 'peek', on: true, caption: 'Collect prices' },
  unpeek: { cmd: 'peek', on: false },
};

class Demo extends EventEmitter {
  // companionPath: the companion executable; anchorPid: the shell, whose window the tab follows;
  // pageUrl: the page the browser opens; pace: time factor of the job beats.
  constructor({ companionPath, anchorPid, pageUrl, pace = 1, browser = findBrowser() }) {
    super();
    this.companionPath = companionPath;
    this.anchorPid = anchorPid;
    this.pageUrl = pageUrl;
    this.beatMs = BEAT_MS * pace;
    this.browserPath = browser;
    this.companion = null;
    this.worker = null;
    this.jobs = null;
    this.timer = null;
    this.mirrorOn = false;
    this.workerShown = false;
    this.startedAt = 0;
    this.frames = 0;
    this.stopping = null;
    this.warmBrowser = null;
    this.warmWanted = false;
    this.closed = false;
  }

  get running() {
    return this.companion !== null;
  }

  publish(record) {
    this.emit('record', { at: Date.now(), ...record });
  }

  state() {
    return {
      running: this.running,
      browser: this.worker ? this.worker.real : Boolean(this.browserPath),
      workerPid: this.worker?.pid ?? 0,
      companionPid: this.companion?.pid ?? 0,
      frames: this.frames,
      jobs: this.jobs ? this.jobs.boardCommand().tasks : [],
    };
  }

  async start() {
    if (this.running) return this.state();
    this.startedAt = Date.now();
    this.frames = 0;
    const args = ['--board', ...(this.anchorPid > 1 ? ['--anchor', String(this.anchorPid)] : [])];
    const companion = new Companion(this.companionPath, args);
    this.companion = companion;
    companion.on('event', (ev) => this.onEvent(ev));
    companion.on('exit', (how) => this.onCompanionExit(companion, how));
    try {
      await companion.start();
    } catch (err) {
      this.companion = null;
      this.publish({ kind: 'error', text: `the companion could not start: ${err.message}` });
      throw err;
    }
    this.publish({ kind: 'started', companionPid: companion.pid, browser: Boolean(this.browserPath) });

    this.jobs = new DemoJobs({
      send: (cmd) => companion.send(cmd),
      publish: (r) => this.publish(r),
    });
    this.jobs.begin();
    companion.send({ cmd: 'mirror', id: MIRRORED, on: true });
    this.mirrorOn = true;
    await this.startWorker();
    this.timer = setInterval(() => this.beat(), this.beatMs);
    return this.state();
  }

  // Starts the browser ahead of the job, so that the job's mirror shows its page at once.
  warm() {
    this.warmWanted = true;
    if (!this.browserPath || this.closed || this.warmBrowser || this.worker?.real) return false;
    const browser = new ChromiumWorker(this.browserPath, this.pageUrl);
    this.warmBrowser = browser;
    browser.prepare().then(() => this.publish({ kind: 'browser-warm', pid: browser.pid }), (err) => {
      if (this.warmBrowser !== browser) return;
      this.warmBrowser = null;
      browser.stop();
      this.publish({ kind: 'error', text: `the browser could not start: ${err.message}` });
    });
    return true;
  }

  async startWorker() {
    if (this.browserPath) {
      const browser = this.warmBrowser ?? new ChromiumWorker(this.browserPath, this.pageUrl);
      this.warmBrowser = null;
      try {
        await browser.start();
        this.useWorker(browser);
        this.publish({ kind: 'browser', pid: browser.pid });
        // Named once its window is up: the companion hides the worker's windows as it is named.
        browser.once('ready', () => {
          this.companion?.send({ cmd: 'init', pid: browser.pid, title: 'Demo shop', app: 1 });
        });
        browser.on('failed', (err) => this.publish({ kind: 'error', text: err.message }));
        return;
      } catch (err) {
        this.publish({ kind: 'error', text: `the browser could not start: ${err.message}` });
      }
    }
    const frames = new RenderedFrames();
    this.useWorker(frames);
    await frames.start();
  }

  useWorker(worker) {
    this.worker = worker;
    worker.on('frame', (f) => {
      if (!this.mirrorOn) return;
      if (!this.companion.send({ cmd: 'frame', id: MIRRORED, ...f }, { droppable: true })) return;
      this.frames += 1;
      if (this.frames === 1) {
        this.publish({ kind: 'frame', first: true, afterMs: Date.now() - this.startedAt });
      }
    });
    worker.on('cur', (c) => {
      if (this.mirrorOn) this.companion.send({ cmd: 'cur', id: MIRRORED, ...c });
    });
  }

  beat() {
    this.jobs.step();
    const j = this.jobs.get(MIRRORED);
    this.worker?.setProgress(j.done, j.total);
    if (this.jobs.ended) {
      clearInterval(this.timer);
      this.timer = null;
      this.companion.send({ cmd: 'alert' });
      this.publish({ kind: 'note', text: 'Every job has ended.' });
    }
  }

  onEvent(ev) {
    this.publish({ kind: 'event', ev });
    this.jobs?.handleEvent(ev);
    switch (ev.ev) {
      case 'toggle':
        this.workerAction(this.workerShown ? 'hide' : 'show');
        break;
      case 'visible':
        this.workerShown = ev.v === true;
        break;
      case 'menu':
        if (ev.item === 'close') this.workerAction('hide');
        if (ev.item === 'take') this.workerAction('show');
        break;
      case 'mirror':
        if (ev.v === false && ev.id === MIRRORED) this.mirrorOn = false;
        break;
      default:
        break;
    }
  }

  // Worker window requests from the page or the companion, answered through the companion.
  workerAction(action) {
    const cmd = WORKER_ACTIONS[action];
    if (!cmd || !this.companion) return false;
    if (action === 'show') this.companion.send({ cmd: 'peek', on: false });
    this.companion.send(cmd);
    this.publish({ kind: 'worker', action });
    return true;
  }

  mirror(on) {
    if (!this.companion) return false;
    this.mirrorOn = on;
    this.companion.send({ cmd: 'mirror', id: MIRRORED, on });
    return true;
  }

  onCompanionExit(companion, how) {
    if (this.companion !== companion) return;
    this.publish({ kind: 'companion-exit', code: how.code, signal: how.signal });
    if (!this.stopping) this.stop();
  }

  // The service is going: the demo stops and nothing starts a browser again.
  close() {
    this.closed = true;
    return this.stop();
  }

  // Ends the companion's input (it then closes the browser itself) and stops the browser too,
  // so nothing of the demo outlives it.
  stop() {
    if (!this.stopping) {
      this.stopping = (async () => {
        clearInterval(this.timer);
        this.timer = null;
        const { companion, worker, warmBrowser } = this;
        this.warmBrowser = null;
        await Promise.all([companion?.stop(), worker?.stop(), warmBrowser?.stop()]);
        this.companion = null;
        this.worker = null;
        this.jobs = null;
        this.mirrorOn = false;
        this.workerShown = false;
        this.publish({ kind: 'stopped' });
        // The next job starts as quickly as the first.
        if (this.warmWanted) this.warm();
      })().finally(() => { this.stopping = null; });
    }
    return this.stopping;
  }
}

module.exports = { Demo };
