'use strict';
// The reference service's page: what the service is, its AI threads, the browser-job demo with
// the companion and its live mirror, dictation through the shell, and the quentra links it gets.
// It loads nothing from outside; everything is inline.

function escapeHtml(value) {
  return String(value)
    .replace(/&/g, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;')
    .replace(/'/g, '&#39;');
}

const STYLE = `
    html, body { margin: 0; min-height: 100%; }
    body {
      background: #1c1c1e; color: #f2f2f7;
      font: 15px/1.5 -apple-system, "Helvetica Neue", Arial, sans-serif;
      display: flex; justify-content: center;
    }
    main { width: min(760px, 92vw); padding: 28px 0 40px; }
    h2 { font-size: 15px; color: #8e8e93; font-weight: 500; margin: 26px 0 6px; }
    pre { font: 13px ui-monospace, Menlo, monospace; white-space: pre-wrap; margin: 0; }
    h1 { font-size: 34px; letter-spacing: 0.08em; margin: 0 0 12px; font-weight: 600; }
    #status {
      display: inline-block; background: #30d158; color: #0b2e15;
      padding: 6px 16px; border-radius: 14px; font-weight: 600; margin-bottom: 18px;
    }
    table { border-collapse: collapse; width: 100%; }
    th, td { text-align: left; padding: 6px 0; border-bottom: 1px solid #3a3a3c; }
    th { color: #8e8e93; font-weight: 500; width: 40%; }
    td { font-family: ui-monospace, Menlo, monospace; word-break: break-all; }
    button { font: inherit; background: #3a3a3c; color: #f2f2f7; border: 0;
      border-radius: 8px; padding: 6px 14px; margin: 2px 6px 2px 0; cursor: pointer; }
    button.main { background: #0a84ff; }
    button:disabled { opacity: .4; cursor: default; }
    .row { display: flex; flex-wrap: wrap; align-items: center; gap: 4px; }
    .hint { color: #8e8e93; font-size: 13px; margin: 4px 0; }
    .state { font-family: ui-monospace, Menlo, monospace; }
    /* Lists (jobs, threads): a row a line, the name and state as wide as they are, the last line
       cut short rather than broken, the buttons together at the end. */
    table.list { table-layout: auto; }
    table.list th, table.list td { width: auto; white-space: nowrap; word-break: normal;
      padding-right: 12px; }
    table.list td.last { width: 100%; max-width: 0; overflow: hidden; text-overflow: ellipsis; }
    table.list td.actions { padding-right: 0; text-align: right; }
    #events { max-height: 180px; overflow: auto; background: #2c2c2e; border-radius: 8px;
      padding: 8px; }
    #heard { min-height: 1.5em; background: #2c2c2e; border-radius: 8px; padding: 6px 8px; }
    #heard i { color: #8e8e93; }
`;

// The page's script: it follows the demo through the service's event stream, lists the threads,
// and talks to the shell's dictation bridge when there is one.
const SCRIPT = `
  const $ = (id) => document.getElementById(id);
  const post = (where, body) => fetch(where, { method: 'POST',
    headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body || {}) })
    .then((r) => r.json().catch(() => ({})));
  const report = (line) => fetch('/api/page-event?data=' + encodeURIComponent(line));
  const esc = (s) => String(s).replace(/[&<>"']/g, (c) => '&#' + c.charCodeAt(0) + ';');

  // AI threads
  async function loadThreads() {
    const r = await fetch('/api/threads').then((x) => x.json()).catch(() => ({ threads: [] }));
    const rows = r.threads.map((t) => '<tr><th>' + esc(t.name) + '</th><td class="state">' +
      esc(t.state) + '</td><td class="last" title="' + esc(t.last || '') + '">' + esc(t.last || '') +
      '</td><td class="actions">' +
      (t.state === 'waiting' ? '<button data-answer="' + esc(t.name) + '">Answer yes</button>' : '') +
      '<button data-stop="' + esc(t.name) + '">Stop</button></td></tr>');
    $('threads').innerHTML = rows.join('') ||
      '<tr><td colspan="4" class="hint">No AI threads on this socket.</td></tr>';
  }
  $('threads').addEventListener('click', async (e) => {
    const b = e.target.closest('button');
    if (!b) return;
    if (b.dataset.stop) await post('/api/threads/stop', { name: b.dataset.stop });
    if (b.dataset.answer) await post('/api/threads/send', { name: b.dataset.answer, text: 'y' });
    loadThreads();
  });
  $('thread-start').addEventListener('click', async () => {
    await post('/api/threads/start');
    loadThreads();
  });
  setInterval(loadThreads, 1000);
  loadThreads();

  // Browser job
  function showDemo(s) {
    $('job-start').disabled = s.running;
    for (const b of document.querySelectorAll('.needs-job')) b.disabled = !s.running;
    $('browser-hint').textContent = s.browser
      ? 'The worker is a real browser (chromium), streamed live into the companion\\'s mirror.'
      : 'No browser is installed: the mirror shows pictures drawn by the service. ' +
        'Installing chromium would make it a real browser.';
    $('jobs').innerHTML = (s.jobs || []).map((j) => '<tr><th>' + esc(j.title) + '</th>' +
      '<td class="state">' + esc(j.state) + '</td><td>' + j.done + '/' + j.total +
      '</td><td class="last">' + esc(j.detail_en || j.detail) +
      (j.note ? ' (' + esc(j.note) + ')' : '') + '</td></tr>')
      .join('');
  }
  async function refreshDemo() {
    showDemo(await fetch('/api/demo').then((x) => x.json()));
  }
  function logEvent(r) {
    const line = new Date(r.at).toISOString().slice(11, 23) + ' ' +
      (r.kind === 'event' ? 'companion ' + JSON.stringify(r.ev) : r.kind + ' ' +
      JSON.stringify(Object.fromEntries(Object.entries(r).filter(([k]) => k !== 'at' &&
      k !== 'kind'))));
    const box = $('events');
    box.textContent += line + '\\n';
    box.scrollTop = box.scrollHeight;
  }
  const stream = new EventSource('/api/demo/events');
  stream.onmessage = (m) => {
    const r = JSON.parse(m.data);
    logEvent(r);
    refreshDemo();
  };
  $('job-start').addEventListener('click', () => post('/api/demo/start').then(refreshDemo));
  $('job-stop').addEventListener('click', () => post('/api/demo/stop').then(refreshDemo));
  for (const b of document.querySelectorAll('[data-worker]')) {
    b.addEventListener('click', () => post('/api/demo/worker', { action: b.dataset.worker }));
  }
  $('mirror-on').addEventListener('click', () => post('/api/demo/mirror', { on: true }));
  refreshDemo();
  // The browser takes seconds to start: it starts, out of sight, once this page is up.
  window.addEventListener('load', () => setTimeout(() => post('/api/demo/warm'), 1000));

  // Dictation through the shell
  const speech = window.webkit && window.webkit.messageHandlers &&
    window.webkit.messageHandlers.qnSpeech;
  let finalText = '';
  window.__qnSpeechEvent = function (e) {
    report('speech ' + JSON.stringify(e));
    if (e.type === 'status') {
      $('dictation').hidden = !e.available;
      $('dictation-off').hidden = !!e.available;
      $('dictation-off').textContent = 'The shell offers no dictation here (' + e.lang +
        ', ' + e.auth + ').';
    } else if (e.type === 'started') {
      $('heard').innerHTML = '<i>listening…</i>';
    } else if (e.type === 'partial') {
      $('heard').innerHTML = esc(finalText) + '<i>' + esc(e.text) + '</i>';
    } else if (e.type === 'final') {
      finalText += e.text ? e.text + ' ' : '';
      $('heard').textContent = finalText;
    } else if (e.type === 'error') {
      $('heard').textContent = e.code + ': ' + e.message;
    }
  };
  if (speech) {
    speech.postMessage({ cmd: 'status', lang: 'en-US' });
    $('speak').addEventListener('click', () => speech.postMessage({ cmd: 'start', lang: 'en-US' }));
    $('speak-stop').addEventListener('click', () => speech.postMessage({ cmd: 'stop' }));
  } else {
    $('dictation-off').textContent = 'Dictation comes from the QUENTRA shell; this browser has none.';
  }

  // The shell hands quentra: links to the page here; each one is shown and reported back, so
  // the service log records exactly what arrived.
  window.__handleQuentraProtocol = function (payload) {
    const line = JSON.stringify(payload);
    $('protocol').textContent += line + '\\n';
    report(line);
  };

  // Where the controls are, for tools that click them on screen.
  function reportLayout() {
    const where = { viewport: [window.innerWidth, window.innerHeight] };
    for (const b of document.querySelectorAll('button[id]')) {
      const r = b.getBoundingClientRect();
      where[b.id] = [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];
    }
    report('layout ' + JSON.stringify(where));
  }
  let layoutTimer = 0;
  const layoutChanged = () => {
    clearTimeout(layoutTimer);
    layoutTimer = setTimeout(reportLayout, 100);
  };
  window.addEventListener('resize', layoutChanged);
  new ResizeObserver(layoutChanged).observe(document.querySelector('main'));

  // When the loaded page first reached the screen, for launch timings: a task queued from the
  // frame callback runs once that frame has been painted.
  window.addEventListener('load', () => requestAnimationFrame(() => setTimeout(() => {
    fetch('/api/first-paint').catch(() => {});
  })));
`;

function renderPage({ port, dataDir, tmuxSocket, ttydPort, pid }) {
  const rows = [
    ['Port', port],
    ['Data directory', dataDir],
    ['tmux socket', tmuxSocket],
    ['Terminal port', ttydPort || '\u2014'],
    ['Process', pid],
  ];
  const table = rows.map(([k, v]) =>
    `      <tr><th>${escapeHtml(k)}</th><td>${escapeHtml(v)}</td></tr>`).join('\n');
  return `<!DOCTYPE html>
<html lang="en">
<head>
  <meta charset="utf-8">
  <meta name="viewport" content="width=device-width, initial-scale=1">
  <title>QUENTRA</title>
  <style>${STYLE}  </style>
</head>
<body>
  <main>
    <h1>QUENTRA</h1>
    <div id="status">service running</div>
    <h2>Browser job</h2>
    <div class="row">
      <button id="job-start" class="main">Start job</button>
      <button id="job-stop" class="needs-job" disabled>Stop job</button>
      <button id="worker-show" class="needs-job" data-worker="show" disabled>Show browser</button>
      <button id="worker-hide" class="needs-job" data-worker="hide" disabled>Hide</button>
      <button id="worker-peek" class="needs-job" data-worker="peek" disabled>Peek</button>
      <button id="mirror-on" class="needs-job" disabled>Live view</button>
    </div>
    <p class="hint" id="browser-hint"></p>
    <table id="jobs" class="list"></table>
    <h2>What the companion says</h2>
    <pre id="events"></pre>
    <h2>AI threads</h2>
    <div class="row"><button id="thread-start">Start a demo thread</button></div>
    <table id="threads" class="list"></table>
    <h2>Dictation</h2>
    <div id="dictation" hidden>
      <div class="row"><button id="speak">Dictate</button><button id="speak-stop">Stop</button></div>
      <div id="heard"></div>
    </div>
    <p class="hint" id="dictation-off"></p>
    <h2>Links from other apps</h2>
    <pre id="protocol"></pre>
    <h2>Service</h2>
    <table>
${table}
    </table>
  </main>
  <script>${SCRIPT}</script>
</body>
</html>
`;
}

module.exports = { renderPage, escapeHtml };
