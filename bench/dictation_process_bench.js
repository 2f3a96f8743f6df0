// Whole-process dictation benchmark, run on a desktop with its sound server (bench/run.sh
// provides both). The built shell shows a page served here; the page posts each command it is
// handed to "qnSpeech" and reports the events back. Recorded speech from pocketsphinx-testdata
// is played into the null sink "out", whose monitor is the shell's microphone (PULSE_SOURCE).
//
//   latency:    from the start of speech to the first "partial" (seen here), and from the page's
//               "stop" to its "final" (timed in the page); one cold dictation, which loads the
//               model, then RUNS warm ones
//   main thread: while decoding, the page's 50 ms timer (longest gap between ticks) and the
//               "status" round trips it sends every 50 ms through the shell's main thread;
//               baseline: the same for 3 s without a dictation before each run
//   accuracy:   word errors of the final texts for every sample whose words are known, beside
//               the pocketsphinx_continuous tool's own text for the same files
'use strict';
const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');

const [bundle, runsArg] = process.argv.slice(2);
const runs = Number(runsArg || 10);
const shellExe = path.join(bundle, 'Contents/MacOS/QUENTRA');
const testData = '/usr/share/pocketsphinx/test/data/';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const now = () => Number(process.hrtime.bigint()) / 1e6;
const median = (xs) => {
  const s = xs.filter((x) => x !== null).sort((a, b) => a - b);
  return s.length ? s[Math.floor(s.length / 2)] : null;
};
// A dictation whose decoding fell behind the speech may have no partial text at all.
const fmt = (x) => (x === null ? 'none' : x.toFixed(0));

// The samples with known words: the spoken command and the read book's transcription.
function samples() {
  const list = [{ file: testData + 'goforward.raw', words: 'go forward ten meters' }];
  const folder = testData + 'librivox/';
  for (const line of fs.readFileSync(folder + 'transcription', 'utf8').split('\n')) {
    const m = /^(.*)\(([^)]+)\)\s*$/.exec(line);
    if (!m) continue;
    const words = m[1].split(/\s+/).filter((w) => w && w !== '<s>' && w !== '</s>').join(' ');
    list.push({ file: folder + m[2] + '.wav', words });
  }
  return list;
}

function pcm(file) {
  const bytes = fs.readFileSync(file);
  return bytes.subarray(0, 4).toString() === 'RIFF' ? bytes.subarray(44) : bytes;
}

// Seconds into the audio where speech starts: the first 10 ms whose loudest sample stands well
// above the recording's quiet start.
function speechOnset(audio) {
  const samples = new Int16Array(audio.buffer, audio.byteOffset, Math.floor(audio.length / 2));
  const frame = 160;
  const peaks = [];
  for (let i = 0; i + frame <= samples.length; i += frame) {
    let peak = 0;
    for (let j = i; j < i + frame; j++) peak = Math.max(peak, Math.abs(samples[j]));
    peaks.push(peak);
  }
  const floor = Math.max(...peaks.slice(0, 10));
  const index = peaks.findIndex((p) => p > Math.max(4 * floor, 1000));
  return (index < 0 ? 0 : index) * frame / 16000;
}

function wordErrors(spoken, heard) {
  const ref = spoken.split(/\s+/).filter(Boolean);
  const hyp = heard.split(/\s+/).filter(Boolean);
  let row = Array.from({ length: hyp.length + 1 }, (_, j) => j);
  for (let i = 1; i <= ref.length; i++) {
    const next = [i];
    for (let j = 1; j <= hyp.length; j++) {
      next[j] = Math.min(row[j] + 1, next[j - 1] + 1, row[j - 1] + (ref[i - 1] === hyp[j - 1] ? 0 : 1));
    }
    row = next;
  }
  return { errors: row[hyp.length], words: ref.length };
}

const page = `<!DOCTYPE html><html><body><script>
const speech = window.webkit.messageHandlers.qnSpeech;
let ticks = [];
let statusSent = 0;
let roundTrips = [];
let stopPosted = 0;
setInterval(() => ticks.push(performance.now()), 50);
function report(event) {
  return fetch('/event', { method: 'POST', body: JSON.stringify(event) });
}
function longestGap() {
  let gap = 0;
  for (let i = 1; i < ticks.length; i++) gap = Math.max(gap, ticks[i] - ticks[i - 1]);
  return gap;
}
window.__qnSpeechEvent = (event) => {
  if (event.type === 'status') {
    if (statusSent) roundTrips.push(performance.now() - statusSent);
    statusSent = 0;
    return;
  }
  if (event.type === 'final') {
    event.stopToFinal = stopPosted ? performance.now() - stopPosted : null;
    event.longestGap = longestGap();
    event.roundTrips = roundTrips;
  }
  report(event);
};
// A status question every 50 ms, one at a time, while the bench asks for it.
let probing = false;
setInterval(() => {
  if (!probing || statusSent) return;
  statusSent = performance.now();
  speech.postMessage({ cmd: 'status', lang: 'en-US' });
}, 50);
async function commands() {
  for (;;) {
    let command;
    try { command = await (await fetch('/command')).json(); } catch { await new Promise((r) => setTimeout(r, 100)); continue; }
    if (command.cmd === 'idle') {
      // The same measures over the same time without a dictation: the machine's own share.
      ticks = []; roundTrips = []; probing = true;
      setTimeout(() => { probing = false; report({ type: 'idle', longestGap: longestGap(), roundTrips }); }, command.ms);
      continue;
    }
    if (command.cmd === 'start') { ticks = []; roundTrips = []; stopPosted = 0; probing = true; }
    if (command.cmd === 'stop') stopPosted = performance.now();
    speech.postMessage(command);
  }
}
commands();
</script></body></html>`;

// The stand-in service: health, the page, the page's command long poll and its reports.
class Service {
  constructor() {
    this.waiting = null;
    this.queued = [];
    this.listeners = [];
    this.server = http.createServer((req, res) => this.handle(req, res));
  }
  listen() {
    return new Promise((resolve) => this.server.listen(0, '127.0.0.1', () => resolve(this.server.address().port)));
  }
  handle(req, res) {
    const url = req.url.split('?')[0];
    if (url === '/api/health') {
      res.writeHead(200, { 'Content-Type': 'application/json' });
      res.end(JSON.stringify({ product: 'QUENTRA' }));
    } else if (url === '/') {
      res.writeHead(200, { 'Content-Type': 'text/html' });
      res.end(page);
    } else if (url === '/command') {
      this.waiting = res;
      this.flush();
    } else if (url === '/event') {
      let body = '';
      req.on('data', (c) => { body += c; });
      req.on('end', () => {
        res.writeHead(204);
        res.end();
        const event = JSON.parse(body);
        event.at = now();
        for (const listener of [...this.listeners]) listener(event);
      });
    } else {
      res.writeHead(404);
      res.end();
    }
  }
  flush() {
    if (!this.waiting || this.queued.length === 0) return;
    const res = this.waiting;
    this.waiting = null;
    res.writeHead(200, { 'Content-Type': 'application/json' });
    res.end(JSON.stringify(this.queued.shift()));
  }
  send(command) {
    this.queued.push(command);
    this.flush();
  }
  // The next event that satisfies test, within ms.
  next(test, ms) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => { this.off(listener); reject(new Error('no event in time')); }, ms);
      const listener = (event) => {
        if (!test(event)) return;
        clearTimeout(timer);
        this.off(listener);
        resolve(event);
      };
      this.listeners.push(listener);
    });
  }
  off(listener) { this.listeners = this.listeners.filter((l) => l !== listener); }
  close() { this.server.close(); }
}

// Plays the audio into the sink; resolves with the time pacat was started and once it ended.
// A long playback buffer: with a short one, pacat starved of the processor leaves gaps.
function play(audio) {
  return new Promise((resolve, reject) => {
    const started = now();
    const pacat = spawn('/usr/bin/pacat', ['--playback', '--raw', '--format=s16le', '--rate=16000',
      '--channels=1', '--latency-msec=1000', '--device=out'], { stdio: ['pipe', 'ignore', 'inherit'] });
    pacat.on('error', reject);
    pacat.on('exit', (code) => (code === 0 ? resolve(started) : reject(new Error(`pacat exited ${code}`))));
    pacat.stdin.end(audio);
  });
}

// Resolves once no partial text has come for quietMs (or after limitMs).
function quiet(service, quietMs, limitMs) {
  return new Promise((resolve) => {
    let timer = null;
    const done = () => { clearTimeout(timer); clearTimeout(limit); service.off(listener); resolve(); };
    const listener = (event) => {
      if (event.type !== 'partial') return;
      clearTimeout(timer);
      timer = setTimeout(done, quietMs);
    };
    const limit = setTimeout(done, limitMs);
    timer = setTimeout(done, quietMs);
    service.listeners.push(listener);
  });
}

// One dictation of a sample: start, play, stop once played (or, with catchUp, once the decoder
// has caught up with the speech), wait for the final text.
async function dictate(service, sample, catchUp = false) {
  const audio = pcm(sample.file);
  const started = service.next((e) => e.type === 'started' || e.type === 'error', 30000);
  service.send({ cmd: 'start', lang: 'en-US' });
  const first = await started;
  if (first.type !== 'started') throw new Error(`start failed: ${JSON.stringify(first)}`);
  let firstPartial = null;
  const partial = (event) => { if (event.type === 'partial' && firstPartial === null) firstPartial = event.at; };
  service.listeners.push(partial);
  const final = service.next((e) => e.type === 'final', 60000);
  const playStarted = await play(audio);
  if (catchUp) await quiet(service, 1500, 30000);
  service.send({ cmd: 'stop' });
  const result = await final;
  service.off(partial);
  const speechAt = playStarted + speechOnset(audio) * 1000;
  return {
    text: result.text,
    firstPartialMs: firstPartial === null ? null : firstPartial - speechAt,
    stopToFinalMs: result.stopToFinal,
    longestGapMs: result.longestGap,
    roundTrips: result.roundTrips,
  };
}

function toolText(file) {
  const out = execFileSync('/usr/bin/pocketsphinx_continuous', ['-infile', file, '-logfn', '/dev/null']);
  return out.toString().split('\n').filter(Boolean).join(' ');
}

(async () => {
  const service = new Service();
  const port = await service.listen();
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'qn-bench-'));
  // An idle null sink renders two seconds at a time, which holds back the start of the speech
  // played into it by up to that much; a silent stream with a short buffer keeps it rendering in
  // small blocks, as a sound card's source delivers them.
  const keepAlive = spawn('/usr/bin/pacat', ['--playback', '--raw', '--format=s16le', '--rate=16000',
    '--channels=1', '--latency-msec=50', '--device=out', '/dev/zero'], { stdio: 'ignore' });
  const shell = spawn(shellExe, ['--port', String(port), '--data-dir', dataDir], {
    stdio: 'ignore',
    env: { ...process.env, PULSE_SOURCE: 'out.monitor', QUENTRA_LANG: 'en', QUENTRA_NO_MOVE_PROMPT: '1' },
  });
  try {
    const all = samples();
    const command = all[0];
    console.log(`load average: ${os.loadavg().map((x) => x.toFixed(1)).join(', ')} on ${os.cpus().length} processors`);
    console.log(`sample: ${path.basename(command.file)}, speech starts ${(speechOnset(pcm(command.file)) * 1000).toFixed(0)} ms in`);
    const cold = await dictate(service, command);
    const warm = [];
    const idle = [];
    for (let i = 0; i < runs; i++) {
      const quiet = service.next((e) => e.type === 'idle', 30000);
      service.send({ cmd: 'idle', ms: 3000 });
      idle.push(await quiet);
      warm.push(await dictate(service, command));
    }

    const line = (name, xs, target) => console.log(`${name}: median ${fmt(median(xs))} ms  [${xs.map(fmt).join(', ')}]${target}`);
    console.log(`cold (model loads): first partial ${fmt(cold.firstPartialMs)} ms after speech starts, final ${fmt(cold.stopToFinalMs)} ms after stop`);
    console.log(`warm runs: ${runs}`);
    line('speech start -> first "partial"', warm.map((r) => r.firstPartialMs), '  (target: at most 1000 ms)');
    line('"stop" -> "final"              ', warm.map((r) => r.stopToFinalMs), '  (target: at most 1000 ms)');
    const trips = warm.flatMap((r) => r.roundTrips);
    const idleTrips = idle.flatMap((r) => r.roundTrips);
    line('baseline: "status" round trip  ', [median(idleTrips)], `  over ${idleTrips.length} questions without a dictation, slowest ${fmt(Math.max(...idleTrips))} ms`);
    line('"status" round trip, decoding  ', [median(trips)], `  over ${trips.length} questions while decoding, slowest ${fmt(Math.max(...trips))} ms`);
    line('baseline: page timer, no dictation, longest gap', idle.map((r) => r.longestGap), `  (3 s before each dictation)`);
    line('page timer while decoding, longest gap         ', warm.map((r) => r.longestGapMs), `  (50 ms ticks; at most one missed: under 150 ms; longest ${fmt(Math.max(...warm.map((r) => r.longestGapMs)))} ms)`);
    const texts = new Set(warm.map((r) => r.text));
    console.log(`final texts: ${[...texts].map((t) => JSON.stringify(t)).join(', ')}`);

    let toolMs = 0;
    let audioSeconds = 0;
    let bridge = { errors: 0, words: 0 };
    let tool = { errors: 0, words: 0 };
    for (const sample of all) {
      // Accuracy, not speed: on a busy machine the decoder may lag behind the speech, and a
      // "stop" then ends the dictation with what was heard by its deadline.
      const heard = (await dictate(service, sample, true)).text;
      const toolStarted = now();
      const own = toolText(sample.file);
      toolMs += now() - toolStarted;
      audioSeconds += pcm(sample.file).length / 32000;
      const b = wordErrors(sample.words, heard);
      const t = wordErrors(sample.words, own);
      bridge = { errors: bridge.errors + b.errors, words: bridge.words + b.words };
      tool = { errors: tool.errors + t.errors, words: tool.words + t.words };
      console.log(`${path.basename(sample.file)}: bridge ${b.errors}/${b.words} "${heard}"`);
      console.log(`${' '.repeat(path.basename(sample.file).length)}  tool   ${t.errors}/${t.words} "${own}"`);
    }
    console.log(`the tool took ${(toolMs / 1000).toFixed(1)} s for ${(audioSeconds).toFixed(1)} s of speech (its own model load included)`);
    const rate = (r) => `${(100 * r.errors / r.words).toFixed(1)} % (${r.errors}/${r.words})`;
    console.log(`load average: ${os.loadavg().map((x) => x.toFixed(1)).join(', ')}`);
    console.log(`word error rate: bridge ${rate(bridge)}, pocketsphinx_continuous ${rate(tool)}`);
  } finally {
    keepAlive.kill('SIGTERM');
    shell.kill('SIGTERM');
    await new Promise((r) => (shell.exitCode !== null ? r() : shell.once('exit', r)));
    service.close();
    fs.rmSync(dataDir, { recursive: true, force: true });
  }
})().catch((e) => { console.error(e.message); process.exit(1); });
