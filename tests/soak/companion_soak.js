// Soak of the built companion, run on a desktop (tests/e2e/with-desktop.sh provides one): a board
// companion gets LINES mixed lines (default 1,000,000): valid commands of every kind but "quit",
// junk of many shapes, and 1 MB "frame" and "still" lines. Every answerable command ("keys",
// "key", "peek" on, "place", and a "consent" that lacks its texts) must be answered in order; the
// companion must end by itself when its input ends. Resident memory (VmRSS) is read once the
// companion has caught up after 10,000 lines (or a tenth of a shorter run), every 100,000 lines
// and at the end; the last may exceed the first by at most MAX_GROWTH (default 0.10).
//
// Usage: node companion_soak.js BRINKET [LINES] [MAX_GROWTH]
'use strict';
const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const readline = require('node:readline');

const [brinket, linesArg, growthArg] = process.argv.slice(2);
const total = Number(linesArg || 1000000);
const maxGrowth = Number(growthArg || 0.1);
const firstSample = Math.min(10000, Math.floor(total / 10));
// Lines written ahead of the answers: enough to keep the companion busy, few enough that its
// queue of parsed commands stays small.
const maxAhead = 400;

const rssKiB = (pid) => Number(fs.readFileSync(`/proc/${pid}/status`, 'utf8').match(/VmRSS:\s+(\d+)/)[1]);
const mib = (kib) => (kib / 1024).toFixed(1);

// A deterministic generator, so a failing run can be repeated.
let state = 20261211;
const random = () => {
  state ^= state << 13;
  state ^= state >>> 17;
  state ^= state << 5;
  return (state >>> 0) / 4294967296;
};
const pick = (list) => list[Math.floor(random() * list.length)];
const int = (n) => Math.floor(random() * n);

// Noise compresses badly, so these pictures are about 750 KB: base64 lines of about 1 MB.
const picture = (seed, format) => execFileSync('convert', ['-seed', String(seed), '-size', '760x600', 'xc:',
  '+noise', 'Random', '-quality', '90', `${format}:-`], { maxBuffer: 1 << 26 }).toString('base64');
const jpegs = [picture(1, 'jpg'), picture(2, 'jpg')];
const smallPng = execFileSync('convert', ['-size', '64x40', 'gradient:red-blue', 'png:-']).toString('base64');

const states = ['running', 'ai', 'starting', 'human', 'paused', 'yield', 'queued', 'held', 'done', 'stopped',
  'error', 'bogus', ''];
const texts = ['', 'x', 'héllo wörld', '中文输入', '\u0000\u001f', 'a'.repeat(3000), '🙂🙂', '"quoted" \\ back'];
const keyNames = ['return', 'tab', 'space', 'delete', 'escape', 'left', 'right', 'up', 'down', 'a', 'Z', 'F5',
  'no-such-key', ''];

function task(i) {
  return { id: `job${i}`, state: pick(states), title: pick(texts).slice(0, 40), done: int(10), total: int(12),
    detail: pick(texts).slice(0, 80), note: pick(texts).slice(0, 20) };
}

// Valid commands that are not answered. No "init" names a process: at the end of its input the
// companion would ask that process to quit.
const quiet = [
  () => ({ cmd: 'init', pid: pick([0, -4, 2 ** 31, 2 ** 40]), title: pick(texts), app: 0 }),
  () => ({ cmd: 'ready' }),
  () => ({ cmd: 'state', state: pick(states), done: int(6), total: int(6), detail: pick(texts),
    speed: pick(['slowest', 'safe', 'normal', 'fast', 'x']), note: pick(texts), result: pick(texts) }),
  () => ({ cmd: 'board', tasks: Array.from({ length: int(10) }, (_, i) => task(i)), running: int(5),
    queued: int(5), held: int(3), low: random() < 0.5, fseq: int(100), focus: `job${int(10)}`,
    ...(random() < 0.3 ? { unl: { on: random() < 0.5, zh: '开关', en: 'Switch', ver: int(9) } } : {}) }),
  () => ({ cmd: 'mirror', id: `job${int(8)}`, on: random() < 0.7 }),
  () => ({ cmd: 'cur', id: `job${int(8)}`, x: random() * 1400, y: random() * 900, down: int(2) }),
  () => ({ cmd: 'drawer', id: `job${int(8)}`, on: random() < 0.5, sec: int(10) }),
  () => ({ cmd: 'show', reason: pick(['user', 'human', 'x']) }),
  () => ({ cmd: 'hide' }),
  () => ({ cmd: 'peek', on: false }),
  () => ({ cmd: 'frame', id: `job${int(8)}`, d: smallPng, w: 64, h: 40 }),
  () => ({ cmd: 'frame', id: `job${int(8)}`, d: 'not base64!', w: 10, h: 10 }),
  () => ({ cmd: 'still', id: `job${int(8)}`, d: smallPng, w: 64, h: 40 }),
  () => ({ cmd: 'consent', close: true }),
];

// Lines the companion must drop without a word.
const junk = [
  () => '',
  () => '   ',
  () => 'not json at all',
  () => '{"cmd":"keys","seq":1',
  () => '[{"cmd":"keys"}]',
  () => '{}',
  () => '{"cmd":42}',
  () => '{"cmd":"nope","seq":3}',
  () => '{"seq":3,"text":"x"}',
  () => '"{\\"cmd\\":\\"keys\\"}"',
  () => '{"cmd":"keys"} trailing',
  () => Buffer.from([0xff, 0xfe, 0x7b, 0x7d]),
  () => '['.repeat(5000) + ']'.repeat(5000),
  () => `{"cmd":"state","state":"${'\\'.repeat(1 + int(3))}`,
  () => Buffer.from(Array.from({ length: 1 + int(200) }, () => int(256)).filter((b) => b !== 10)),
  () => `{"cmd":"frame","d":"${'A'.repeat(4 * int(5000))}",`,
];

const lineOf = (value) => (typeof value === 'string' || Buffer.isBuffer(value) ? value : JSON.stringify(value));

async function main() {
  const child = spawn(brinket, ['--board'], { stdio: ['pipe', 'pipe', 'inherit'] });
  let wake = null;
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => {
    resolve({ code, signal });
    if (wake) wake();
  }));
  const expected = [];
  let answered = 0;
  let otherEvents = 0;
  let failure = null;
  child.stdin.on('error', (error) => { failure ??= `writing: ${error.message}`; });
  const matches = (want, got) => Object.keys(want).every((k) => JSON.stringify(want[k]) === JSON.stringify(got[k]));
  const check = (line) => {
    let event;
    try { event = JSON.parse(line); } catch { failure ??= `not JSON: ${line.slice(0, 200)}`; return; }
    if (!['keys', 'peek', 'place', 'consent'].includes(event.ev)) { otherEvents++; return; }
    const want = expected[answered];
    if (!want || !matches(want, event)) {
      failure ??= `answer ${answered}: expected ${JSON.stringify(want)}, got ${line.slice(0, 200)}`;
    }
    answered++;
  };
  readline.createInterface({ input: child.stdout, crlfDelay: Infinity }).on('line', (line) => {
    check(line);
    if (wake) { const w = wake; wake = null; w(); }
  });
  const waitUntil = async (condition) => {
    while (!condition() && !failure && child.exitCode === null) await new Promise((resolve) => { wake = resolve; });
  };
  const write = async (line, end = '\n') => {
    const bytes = Buffer.isBuffer(line) ? Buffer.concat([line, Buffer.from(end)]) : line + end;
    if (!child.stdin.write(bytes)) await new Promise((resolve) => child.stdin.once('drain', resolve));
  };

  // Answerable commands with what each must be answered by.
  let seq = 0;
  const answerable = [
    () => { seq++; return [{ cmd: 'keys', text: pick(texts), seq }, { ev: 'keys', seq }]; },
    () => { seq++; return [{ cmd: 'keys', seq: `s${seq}` }, { ev: 'keys', seq: `s${seq}` }, '\r\n']; },
    () => { seq++; return [{ cmd: 'key', key: pick(keyNames), seq }, { ev: 'keys', seq }]; },
    () => [{ cmd: 'peek', on: true, caption: pick(texts) }, { ev: 'peek', ok: false }],
    () => { seq++; return [{ cmd: 'place', id: `p${seq}`, mouse: random() < 0.5 }, { ev: 'place', id: `p${seq}` }]; },
    () => {
      seq++;
      return [{ cmd: 'consent', id: `c${seq}`, ver: seq, en: { title: 'T', body: 'B' } },
        { ev: 'consent', id: `c${seq}`, v: 'no', ver: seq }];
    },
  ];

  const samples = [];
  const sample = async (n) => {
    // Caught up: every answer to what was written so far has come.
    await waitUntil(() => answered === expected.length);
    await new Promise((resolve) => setTimeout(resolve, 200));
    samples.push({ lines: n, rss: rssKiB(child.pid) });
  };

  const started = Date.now();
  let bigFrames = 0;
  for (let n = 1; n <= total && !failure; n++) {
    let line;
    let end = '\n';
    if (n % 1000 === 500) {
      line = lineOf({ cmd: 'frame', id: `job${int(8)}`, d: jpegs[n % 2], w: 760, h: 600 });
      bigFrames++;
    } else if (n % 1000 === 0) {
      line = lineOf({ cmd: 'still', id: `job${(n / 1000) % 8}`, d: jpegs[(n / 1000) % 2], w: 760, h: 600 });
      bigFrames++;
    } else {
      const roll = random();
      if (roll < 0.3) {
        const [command, answer, ending] = pick(answerable)();
        expected.push(answer);
        line = lineOf(command);
        end = ending ?? end;
      } else if (roll < 0.75) {
        line = lineOf(pick(quiet)());
      } else {
        line = pick(junk)();
      }
    }
    await write(line, end);
    if (expected.length - answered > maxAhead) await waitUntil(() => expected.length - answered <= maxAhead / 2);
    if (n === firstSample || n % 100000 === 0 || n === total) await sample(n);
  }
  const seconds = (Date.now() - started) / 1000;
  child.stdin.end();
  const end = await Promise.race([exited, new Promise((resolve) => setTimeout(() => resolve(null), 15000))]);

  const first = samples.find((s) => s.lines === firstSample);
  const last = samples[samples.length - 1];
  console.log(`lines: ${total} in ${seconds.toFixed(0)} s (${(total / seconds).toFixed(0)} a second), ` +
    `${bigFrames} of about 1 MB`);
  console.log(`answers: ${answered} of ${expected.length} in order; ${otherEvents} other events`);
  console.log(`resident memory (MiB) by lines: ${samples.map((s) => `${s.lines}: ${mib(s.rss)}`).join(', ')}`);
  if (first && last) {
    console.log(`growth from ${first.lines} to ${last.lines} lines: ${(((last.rss - first.rss) / first.rss) * 100).toFixed(1)} % ` +
      `(bound ${(maxGrowth * 100).toFixed(0)} %)`);
  }
  const problems = [];
  if (failure) problems.push(failure);
  if (answered !== expected.length) problems.push(`${expected.length - answered} commands unanswered`);
  if (!end) problems.push('the companion did not end after its input ended');
  else if (end.code !== 0) problems.push(`the companion ended with ${JSON.stringify(end)}`);
  if (first && last && last.rss > first.rss * (1 + maxGrowth)) problems.push('resident memory grew beyond the bound');
  if (problems.length) {
    if (!end) child.kill('SIGKILL');
    console.error(`FAIL: ${problems.join('; ')}`);
    process.exit(1);
  }
}

main().catch((error) => { console.error(error); process.exit(1); });
