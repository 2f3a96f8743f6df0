'use strict';
// The browser-job demo: the job script on its own, then the whole service driving a stand-in
// companion (a real child process speaking the line protocol) with pictures it draws itself.

const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const http = require('node:http');

const { request, post, waitFor, startServer, stopServer } = require('./support/server-process');
const { DemoJobs, CONSENT_ID } = require('./lib/demo-jobs');

const STAND_IN = path.join(__dirname, 'support', 'stand-in-companion.js');

describe('demo job script', () => {
  const make = () => {
    const sent = [];
    const jobs = new DemoJobs({ send: (c) => sent.push(c) });
    jobs.begin();
    return { jobs, sent, states: () => Object.fromEntries(jobs.jobs.map((j) => [j.id, j.state])) };
  };

  it('runs the jobs through their states: one asks, one errors, the last waits its turn', () => {
    const { jobs, sent, states } = make();
    assert.deepEqual(states(), { prices: 'starting', reviews: 'queued', export: 'queued' });
    const seen = Object.fromEntries(Object.entries(states()).map(([id, s]) => [id, new Set([s])]));
    for (let i = 0; i < 12; i++) {
      jobs.step();
      for (const [id, s] of Object.entries(states())) seen[id].add(s);
    }
    assert.equal(states().prices, 'human', 'waits for the consent answer');
    assert.deepEqual([...seen.reviews], ['queued', 'starting', 'running', 'error']);
    assert.deepEqual([...seen.export], ['queued', 'starting', 'running', 'done']);
    const consent = sent.filter((c) => c.cmd === 'consent');
    assert.equal(consent.length, 1, 'asked once');
    for (const lang of ['zh', 'en']) {
      for (const k of ['title', 'body', 'tips', 'yes', 'no']) assert.ok(consent[0][lang][k], k);
    }
    const board = sent.at(-1);
    assert.equal(board.cmd, 'board');
    assert.deepEqual(board.tasks.map((t) => Object.keys(t).sort()), board.tasks.map(() =>
      ['ahead', 'detail', 'detail_en', 'done', 'id', 'note', 'result', 'shown', 'speed', 'state',
        'title', 'total']));
    assert.equal(board.tasks.find((t) => t.id === 'reviews').note, '第 3 页没有回应');

    assert.ok(jobs.handleEvent({ ev: 'consent', id: CONSENT_ID, v: 'yes', ver: 1 }));
    for (let i = 0; i < 5; i++) jobs.step();
    assert.deepEqual(states(), { prices: 'done', reviews: 'error', export: 'done' });
    assert.ok(jobs.ended);
    assert.match(jobs.get('prices').result, /^\/demo\/result\?job=prices$/);
  });

  it('acts on the companion events', () => {
    const cases = [
      // [events before, event, expected state of prices, changed]
      [[], { ev: 'menu', item: 'pause', id: 'prices' }, 'paused', true],
      [[{ ev: 'menu', item: 'pause', id: 'prices' }], { ev: 'menu', item: 'resume', id: 'prices' },
        'running', true],
      [[], { ev: 'menu', item: 'resume', id: 'prices' }, 'running', false],
      [[], { ev: 'menu', item: 'stop', id: 'prices' }, 'stopped', true],
      [[], { ev: 'menu', item: 'take' }, 'yield', true],
      [[{ ev: 'menu', item: 'take' }], { ev: 'visible', v: false }, 'running', true],
      [[], { ev: 'consent', id: CONSENT_ID, v: 'yes' }, 'running', false],
      [[], { ev: 'menu', item: 'bogus', id: 'prices' }, 'running', false],
      [[], { ev: 'menu', item: 'pause', id: 'nope' }, 'running', false],
    ];
    for (const [before, ev, expected, changed] of cases) {
      const { jobs, sent } = make();
      jobs.step(); // prices running
      for (const b of before) jobs.handleEvent(b);
      const boards = sent.length;
      assert.equal(jobs.handleEvent(ev), changed, JSON.stringify(ev));
      assert.equal(jobs.get('prices').state, expected, JSON.stringify(ev));
      if (changed) assert.equal(sent.at(-1).cmd, 'board', 'the companion sees the change');
      else assert.equal(sent.length, boards, `${JSON.stringify(ev)} sent nothing`);
    }
  });

  it('a consent answered "no" stops the job; the speed slows it down', () => {
    const { jobs } = make();
    for (let i = 0; i < 4; i++) jobs.step();
    assert.equal(jobs.get('prices').state, 'human');
    jobs.handleEvent({ ev: 'consent', id: 'other', v: 'yes' });
    assert.equal(jobs.get('prices').state, 'human', 'an answer to another question');
    jobs.handleEvent({ ev: 'consent', id: CONSENT_ID, v: 'no' });
    assert.equal(jobs.get('prices').state, 'stopped');

    const slow = make();
    slow.jobs.step();
    slow.jobs.handleEvent({ ev: 'speed', v: 'slowest', id: 'prices' });
    assert.equal(slow.jobs.get('prices').speed, 'slowest');
    for (let i = 0; i < 3; i++) slow.jobs.step();
    assert.equal(slow.jobs.get('prices').done, 1, 'one item in three beats');
    assert.equal(slow.jobs.handleEvent({ ev: 'speed', v: 'warp', id: 'prices' }), false);
  });
});

// Reads the server-sent events of the demo until `until(records)` holds.
function readStream(port, until, ms = 15000) {
  return new Promise((resolve, reject) => {
    const records = [];
    const req = http.get({ host: '127.0.0.1', port, path: '/api/demo/events' }, (res) => {
      let buf = '';
      res.setEncoding('utf8');
      res.on('data', (d) => {
        buf += d;
        let i;
        while ((i = buf.indexOf('\n\n')) !== -1) {
          const block = buf.slice(0, i);
          buf = buf.slice(i + 2);
          if (block.startsWith('data: ')) records.push(JSON.parse(block.slice(6)));
          if (until(records)) {
            req.destroy();
            resolve(records);
          }
        }
      });
    });
    req.on('error', () => {});
    setTimeout(() => { req.destroy(); reject(new Error(`stream: ${JSON.stringify(records)}`)); }, ms);
  });
}

describe('browser job through a stand-in companion', () => {
  let dir;
  let log;
  let proc;
  const commands = () => (fs.existsSync(log) ? fs.readFileSync(log, 'utf8') : '').split('\n')
    .filter(Boolean).map((l) => JSON.parse(l));

  before(async () => {
    dir = fs.mkdtempSync(path.join(os.tmpdir(), 'qn-demo-'));
    log = path.join(dir, 'companion.log');
    proc = await startServer({
      QUENTRA_BRINKET: STAND_IN,
      QUENTRA_BROWSER: '',
      QUENTRA_DEMO_PACE: '0.05',
      QN_STANDIN_LOG: log,
      QN_STANDIN_EVENTS: JSON.stringify([{ ev: 'toggle', id: 'prices' },
        { ev: 'visible', v: true }, { ev: 'toggle', id: 'prices' }]),
    });
  });
  after(async () => {
    await stopServer(proc);
    fs.rmSync(dir, { recursive: true, force: true });
  });

  it('starts the companion on a board, mirrors drawn frames and runs the jobs to their end',
    async () => {
      const consentSeen = readStream(proc.port, (records) =>
        records.some((r) => r.kind === 'event' && r.ev.ev === 'consent') &&
        records.some((r) => r.kind === 'job' && r.id === 'reviews' && r.state === 'error'));
      const started = await post(proc.port, '/api/demo/start');
      assert.equal(started.status, 200);
      assert.equal(started.json.running, true);
      assert.equal(started.json.browser, false);

      await waitFor('the alert at the end', () => commands().some((c) => c.cmd === 'alert'));
      const cmds = commands();
      assert.deepEqual(cmds[0].args, ['--board', '--anchor', String(process.pid)]);
      const first = cmds.findIndex((c) => c.cmd === 'board');
      assert.deepEqual(cmds[first].tasks.map((t) => [t.id, t.state]),
        [['prices', 'starting'], ['reviews', 'queued'], ['export', 'queued']]);
      assert.ok(cmds.some((c) => c.cmd === 'mirror' && c.id === 'prices' && c.on === true));
      const frames = cmds.filter((c) => c.cmd === 'frame');
      assert.ok(frames.length > 0, 'no frame');
      // iVBORw0KGgo is the PNG signature in base64.
      assert.deepEqual(frames[0], { cmd: 'frame', id: 'prices', w: 640, h: 520,
        head: 'iVBORw0KGgoA' });
      assert.ok(cmds.some((c) => c.cmd === 'cur' && c.id === 'prices' && Number.isInteger(c.x)));
      assert.ok(!cmds.some((c) => c.cmd === 'init'), 'no browser, no worker to name');

      // The tab's clicks showed and hid the worker, through the companion.
      const worker = cmds.filter((c) => c.cmd === 'show' || c.cmd === 'hide').map((c) => c.cmd);
      assert.deepEqual(worker, ['show', 'hide']);
      assert.equal(cmds.find((c) => c.cmd === 'show').reason, 'user');

      const last = cmds.filter((c) => c.cmd === 'board').at(-1);
      assert.deepEqual(last.tasks.map((t) => [t.id, t.state]),
        [['prices', 'done'], ['reviews', 'error'], ['export', 'done']]);

      const records = await consentSeen;
      assert.ok(records.some((r) => r.kind === 'frame' && r.first && r.afterMs >= 0));

      const state = JSON.parse((await request(proc.port, { path: '/api/demo' })).body);
      assert.equal(state.running, true);
      assert.ok(state.frames > 0);

      assert.equal((await post(proc.port, '/api/demo/worker', { action: 'peek' })).status, 200);
      await waitFor('the peek', () => commands().some((c) => c.cmd === 'peek' && c.on === true));
      assert.equal((await post(proc.port, '/api/demo/worker', { action: 'fly' })).status, 409);

      const stopped = await post(proc.port, '/api/demo/stop');
      assert.equal(stopped.json.running, false);
      assert.equal(commands().at(-1), 'eof', 'the companion saw the end of its input');
      assert.equal((await post(proc.port, '/api/demo/worker', { action: 'show' })).status, 409);
    });

  it('the service ends the companion\'s input before it exits on SIGTERM', async () => {
    fs.rmSync(log, { force: true });
    assert.equal((await post(proc.port, '/api/demo/start')).status, 200);
    await waitFor('a board', () => commands().some((c) => c.cmd === 'board'));
    proc.child.kill('SIGTERM');
    const { code } = await proc.exited;
    assert.equal(code, 0);
    assert.equal(commands().at(-1), 'eof');
  });
});

it('says so when the companion cannot be started', async () => {
  const proc = await startServer({ QUENTRA_BRINKET: '/nonexistent/brinket', QUENTRA_BROWSER: '' });
  try {
    const r = await post(proc.port, '/api/demo/start');
    assert.equal(r.status, 500);
    assert.match(r.json.error, /companion could not start/);
    const state = JSON.parse((await request(proc.port, { path: '/api/demo' })).body);
    assert.equal(state.running, false);
  } finally {
    await stopServer(proc);
  }
});
