'use strict';
// The reference service's browser job with the built companion, on a virtual desktop: from the
// "start job" request to the first mirror frame written to the companion, alternating runs with
// the browser and with frames the service draws (the baseline); then, with the browser, the
// frames per second over a window of seconds and the companion's CPU share.
//
// Usage: node demo_bench.js SERVER_JS BRINKET [RUNS] [SECONDS]

const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { spawn } = require('node:child_process');

const [serverJs, brinket, runsArg, secondsArg] = process.argv.slice(2);
const RUNS = Number(runsArg || 5);
const SECONDS = Number(secondsArg || 30);
const TICKS = 100; // clock ticks per second of /proc/<pid>/stat on Linux

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function call(port, method, where, body) {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port, method, path: where,
      headers: { 'Content-Type': 'application/json' } }, (res) => {
      let text = '';
      res.on('data', (d) => { text += d; });
      res.on('end', () => resolve(text ? JSON.parse(text) : null));
    });
    req.on('error', reject);
    req.end(body === undefined ? undefined : JSON.stringify(body));
  });
}

// Resolves the milliseconds from the start request to the first frame, read from the service's log.
async function startService(browser) {
  const port = 20000 + Math.floor(Math.random() * 20000);
  const child = spawn(process.execPath, [serverJs], {
    cwd: path.dirname(serverJs), stdio: ['ignore', 'pipe', 'inherit'],
    env: { ...process.env, QUENTRA_PORT: String(port), QUENTRA_BRINKET: brinket,
      QUENTRA_BROWSER: browser ? '/usr/bin/chromium' : '' },
  });
  let out = '';
  child.stdout.on('data', (d) => { out += d; });
  while (!out.includes('listening')) await sleep(20);
  return { child, port, log: () => out };
}

async function stopService(s) {
  s.child.kill('SIGTERM');
  await new Promise((r) => s.child.on('exit', r));
}

// warm: the browser started ahead of the job, as the page asks once it has loaded.
async function firstFrameMs(browser, warm = false) {
  const s = await startService(browser);
  try {
    if (warm) {
      await call(s.port, 'POST', '/api/demo/warm', {});
      while (!/"kind":"browser-warm"/.test(s.log())) await sleep(20);
    }
    await call(s.port, 'POST', '/api/demo/start', {});
    const deadline = Date.now() + 30000;
    while (Date.now() < deadline) {
      const m = s.log().match(/"kind":"frame","first":true,"afterMs":(\d+)/);
      if (m) return Number(m[1]);
      await sleep(10);
    }
    return NaN;
  } finally {
    await stopService(s);
  }
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

function cpuTicks(pid) {
  const f = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return Number(f[11]) + Number(f[12]); // utime + stime
}

async function main() {
  const warmed = [];
  const cold = [];
  const drawn = [];
  for (let i = 0; i < RUNS; i++) {
    warmed.push(await firstFrameMs(true, true));
    cold.push(await firstFrameMs(true));
    drawn.push(await firstFrameMs(false));
  }
  console.log(`start job -> first mirror frame, browser started with the page: ` +
    `median ${median(warmed)} ms (${warmed.join(', ')})`);
  console.log(`start job -> first mirror frame, browser started by the job: median ` +
    `${median(cold)} ms (${cold.join(', ')})`);
  console.log(`start job -> first mirror frame, drawn frames (baseline): median ${median(drawn)} ms ` +
    `(${drawn.join(', ')})`);

  const s = await startService(true);
  try {
    const started = await call(s.port, 'POST', '/api/demo/start', {});
    while (!/"first":true/.test(s.log())) await sleep(50);
    await sleep(2000);
    const f0 = (await call(s.port, 'GET', '/api/demo')).frames;
    const c0 = cpuTicks(started.companionPid);
    await sleep(SECONDS * 1000);
    const f1 = (await call(s.port, 'GET', '/api/demo')).frames;
    const c1 = cpuTicks(started.companionPid);
    console.log(`browser mirror: ${((f1 - f0) / SECONDS).toFixed(1)} frames/s written to the ` +
      `companion over ${SECONDS} s; companion CPU ${((c1 - c0) / TICKS / SECONDS * 100).toFixed(1)} %` +
      ' of one core');
  } finally {
    await stopService(s);
  }
}

main().catch((err) => {
  console.error(err);
  process.exit(1);
});
