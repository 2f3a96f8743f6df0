// Whole-process launch benchmark, run on a desktop (bench/run.sh provides one). Three launches,
// interleaved in every round (the order turns from round to round):
//   bare:   bench/bare_webview, the engine alone with its defaults, loading the page of an
//           already running reference service;
//   attach: the shell attaching to that same service;
//   own:    the shell starting its own service.
// Each is timed from exec until the service logs "GET /" and until the page reports its first
// paint ("GET /api/first-paint"); the times are the service's own log stamps. Medians and their
// ratios are reported, then the resident memory of each program and of its engine helpers.
'use strict';
const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');

const [bundleArg, bareArg, runsArg] = process.argv.slice(2);
if (!bundleArg || !bareArg) {
  console.error('usage: launch_bench.js QUENTRA.app bare_webview [runs]');
  process.exit(2);
}
// Absolute: the service runs in its own folder.
const bundle = path.resolve(bundleArg);
const bareExe = path.resolve(bareArg);
const runs = Number(runsArg || 7);
const node = path.join(bundle, 'Contents/Resources/node/bin/node');
const script = path.join(bundle, 'Contents/Resources/app/server.js');
const shellExe = path.join(bundle, 'Contents/MacOS/QUENTRA');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'qn-launch-bench-'));

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

function freePort() {
  return new Promise((resolve) => {
    const server = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

function readText(file) {
  try { return fs.readFileSync(file, 'utf8'); } catch { return ''; }
}

// The service's stamp (ms since the epoch) of the first request line for the path after offset.
function stampOf(file, offset, requestPath) {
  const text = readText(file).slice(offset);
  const match = new RegExp(`^(\\S+Z) GET ${requestPath.replace(/\//g, '\\/')} \\d+$`, 'm').exec(text);
  return match ? Date.parse(match[1]) : null;
}

async function until(condition, limitMs) {
  const end = Date.now() + limitMs;
  while (Date.now() < end) {
    const value = condition();
    if (value) return value;
    await sleep(5);
  }
  return null;
}

function rssKiB(pid) {
  const match = /VmRSS:\s+(\d+)/.exec(readText(`/proc/${pid}/status`));
  return match ? Number(match[1]) : 0;
}

function commandOf(pid) {
  return readText(`/proc/${pid}/cmdline`).split('\0')[0];
}

function descendants(pid) {
  const out = execFileSync('/bin/ps', ['-e', '-o', 'pid=,ppid=']).toString();
  const children = new Map();
  for (const line of out.trim().split('\n')) {
    const [p, pp] = line.trim().split(/\s+/).map(Number);
    if (!children.has(pp)) children.set(pp, []);
    children.get(pp).push(p);
  }
  const all = [];
  const walk = (p) => { for (const c of children.get(p) || []) { all.push(c); walk(c); } };
  walk(pid);
  return all;
}

// CPU time (ms) a process has used so far, all its threads: the first field of each thread's
// schedstat is its time on a CPU in nanoseconds.
function cpuMs(pid) {
  let ns = 0;
  let tasks = [];
  try { tasks = fs.readdirSync(`/proc/${pid}/task`); } catch { return 0; }
  for (const tid of tasks) ns += Number(readText(`/proc/${pid}/task/${tid}/schedstat`).split(' ')[0]) || 0;
  return ns / 1e6;
}

// The program's web engine helper processes (a service it started is left out).
function engineHelpers(pid) {
  return descendants(pid).filter((p) => /WebKit/.test(commandOf(p)));
}

// CPU used by the program itself and by its web engine helpers until now.
function cpuOf(pid) {
  const helpers = engineHelpers(pid);
  return { program: cpuMs(pid), helpers: helpers.reduce((sum, p) => sum + cpuMs(p), 0) };
}

// The program's own memory and its web engine helpers'.
function memoryOf(pid) {
  const helpers = engineHelpers(pid);
  return {
    programKiB: rssKiB(pid),
    helpersKiB: helpers.reduce((sum, p) => sum + rssKiB(p), 0),
    helpers: helpers.length,
  };
}

function alive(pid) {
  try { process.kill(pid, 0); return true; } catch { return false; }
}

// Stops the program and waits until it and everything it started are gone, so that no helper of
// one launch is still busy during the next.
async function stopAll(child) {
  const family = [child.pid, ...descendants(child.pid)];
  const exited = child.exitCode !== null || child.signalCode !== null
    ? Promise.resolve() : new Promise((resolve) => child.once('exit', resolve));
  child.kill('SIGTERM');
  await exited;
  if (!await until(() => family.every((p) => !alive(p)), 10000)) {
    for (const p of family) { try { process.kill(p, 'SIGKILL'); } catch { /* gone */ } }
  }
}

async function startReferenceService() {
  const port = await freePort();
  const dataDir = fs.mkdtempSync(path.join(work, 'service-'));
  const log = path.join(dataDir, 'server.log');
  const out = fs.openSync(log, 'a');
  const child = spawn(node, [script], {
    cwd: path.dirname(script),
    env: { ...process.env, QUENTRA_PORT: String(port), QUENTRA_DATA_DIR: dataDir },
    stdio: ['ignore', out, out],
  });
  fs.closeSync(out);
  if (!await until(() => /listening on/.test(readText(log)), 10000)) throw new Error('the reference service did not start');
  return { child, port, log };
}

// One launch: exec, then the service's stamps of "GET /" and of the first paint.
async function launch(kind, service, dataDirs, { measureMemory = false, settle = false } = {}) {
  let args;
  let log = service.log;
  let dataDir = null;
  if (kind === 'bare') {
    args = [bareExe, [`http://127.0.0.1:${service.port}/`]];
  } else if (kind === 'attach') {
    dataDir = dataDirs.attach;
    args = [shellExe, ['--port', String(service.port), '--data-dir', dataDir]];
  } else {
    // A port of its own each time: the last round's service may still be letting its port go.
    const port = await freePort();
    dataDir = dataDirs.own;
    log = path.join(dataDir, 'logs/server.log');
    args = [shellExe, ['--port', String(port), '--data-dir', dataDir]];
  }
  const offset = readText(log).length;
  const start = Date.now();
  const child = spawn(args[0], args[1], { stdio: 'ignore' });
  const paint = await until(() => stampOf(log, offset, '/api/first-paint'), 30000);
  // Read at once: the page has just painted, and nothing of the launch is still to come.
  const cpu = paint ? cpuOf(child.pid) : null;
  const page = stampOf(log, offset, '/');
  let memory = null;
  // A shell's first launch registers the bundle with the desktop in the background, once; the
  // counted launches are the later ones.
  if (paint && settle && dataDir) {
    await until(() => fs.existsSync(path.join(dataDir, 'icon_registered')), 20000);
  }
  if (paint && measureMemory) {
    await sleep(1500);
    memory = memoryOf(child.pid);
  }
  await stopAll(child);
  if (!paint || !page) {
    throw new Error(`${kind}: the page did not load and paint; the service logged:\n${readText(log).slice(offset)}`);
  }
  return { page: page - start, paint: paint - start, cpu, memory };
}

(async () => {
  const kinds = ['bare', 'attach', 'own'];
  const service = await startReferenceService();
  // One data directory for each shell across its launches, as for a user opening it again.
  const dataDirs = { attach: path.join(work, 'attach'), own: path.join(work, 'own') };
  const results = Object.fromEntries(kinds.map((k) => [k, { page: [], paint: [], cpu: [], memory: null }]));
  try {
    // One launch of each first, not counted: caches are then alike for all three.
    for (const kind of kinds) await launch(kind, service, dataDirs, { settle: true });
    for (let round = 0; round < runs; round++) {
      for (let i = 0; i < kinds.length; i++) {
        const kind = kinds[(round + i) % kinds.length];
        const r = await launch(kind, service, dataDirs, { measureMemory: round === 0 });
        results[kind].page.push(r.page);
        results[kind].paint.push(r.paint);
        results[kind].cpu.push(r.cpu);
        if (r.memory) results[kind].memory = r.memory;
      }
    }
  } finally {
    await stopAll(service.child);
    fs.rmSync(work, { recursive: true, force: true });
  }

  const fmt = (x) => x.toFixed(0);
  const ratio = (a, b) => (a / b).toFixed(3);
  const labels = { bare: 'bare WebKitGTK', attach: 'shell, attaching', own: 'shell, own service' };
  console.log(`launch, exec -> service gets "GET /" | first paint; medians of ${runs} interleaved rounds (ms)`);
  for (const kind of kinds) {
    const r = results[kind];
    console.log(`  ${labels[kind].padEnd(19)} ${fmt(median(r.page)).padStart(5)} | ${fmt(median(r.paint)).padStart(5)}` +
      `   [${r.page.map(fmt).join(' ')}] | [${r.paint.map(fmt).join(' ')}]`);
  }
  const m = Object.fromEntries(kinds.map((k) => [k, { page: median(results[k].page), paint: median(results[k].paint) }]));
  console.log(`  attach / bare:       ${ratio(m.attach.page, m.bare.page)} | ${ratio(m.attach.paint, m.bare.paint)}   (target: at most 0.9)`);
  console.log(`  own - attach:        ${fmt(m.own.page - m.attach.page)} | ${fmt(m.own.paint - m.attach.paint)}   (target: at most 250)`);
  // The two launches of a round ran seconds apart, so their ratio is less moved by the shared
  // machine's load drifting from round to round.
  const pairedRatio = (key) => median(results.attach[key].map((t, i) => t / results.bare[key][i]));
  console.log(`  attach / bare, median of the rounds' own ratios: ${pairedRatio('page').toFixed(3)} | ${pairedRatio('paint').toFixed(3)}`);
  // On a machine with few cores the launch is bound by the CPU all its processes need.
  console.log('CPU used until the first paint (ms), medians: program + web engine helpers');
  for (const kind of kinds) {
    const cpu = results[kind].cpu;
    const program = median(cpu.map((c) => c.program));
    const helpers = median(cpu.map((c) => c.helpers));
    console.log(`  ${labels[kind].padEnd(19)} ${fmt(program)} + ${fmt(helpers)}`);
  }
  console.log('resident memory at the painted page (MiB): program + web engine helpers');
  for (const kind of kinds) {
    const mem = results[kind].memory;
    if (!mem) continue;
    console.log(`  ${labels[kind].padEnd(19)} ${(mem.programKiB / 1024).toFixed(1)} + ${(mem.helpersKiB / 1024).toFixed(1)}` +
      ` in ${mem.helpers} helpers`);
  }
})().catch((e) => { console.error(e.message); process.exit(1); });
