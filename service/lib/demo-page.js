'use strict';
// The local page the demo's browser opens: a shop list the AI's pointer works through. Its
// background colour is known to the tests, which look for it inside the companion's mirror.

const DEMO_PAGE_COLOR = '#f4b400';

function renderDemoPage() {
  const items = ['Desk lamp', 'Notebook', 'Pencils', 'Stapler', 'Paper tray', 'Sticky notes']
    .map((name, i) => `<li><span>${name}</span><b>${(4.5 + i * 3.25).toFixed(2)}</b></li>`)
    .join('');
  return `<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Demo shop</title>
<style>
  html, body { margin: 0; background: ${DEMO_PAGE_COLOR}; color: #202124;
    font: 18px/1.4 Arial, sans-serif; }
  h1 { margin: 0; height: 90px; line-height: 90px; padding-left: 40px; font-size: 30px; }
  ul { list-style: none; margin: 20px 0 0; padding: 0 40px; }
  li { height: 48px; margin-bottom: 16px; background: #fff6d5; border-radius: 8px;
    display: flex; justify-content: space-between; align-items: center; padding: 0 16px;
    transition: background .2s; }
  li:hover { background: #ffffff; }
  li.got { outline: 3px solid #1e8e3e; }
  #bar { position: fixed; left: 40px; right: 40px; bottom: 20px; height: 10px;
    background: #fff6d5; border-radius: 5px; overflow: hidden; }
  #fill { height: 100%; width: 0; background: #1e8e3e; transition: width .3s; }
  /* Something always moves, so the live picture keeps coming. */
  #pulse { position: fixed; right: 40px; top: 36px; width: 16px; height: 16px;
    border-radius: 8px; background: #1e8e3e; animation: pulse 1s infinite alternate; }
  @keyframes pulse { from { opacity: .2; } to { opacity: 1; } }
</style></head>
<body><h1>Demo shop</h1><div id="pulse"></div><ul>${items}</ul>
<div id="bar"><div id="fill"></div></div>
<script>
  for (const li of document.querySelectorAll('li')) {
    li.addEventListener('click', () => li.classList.add('got'));
  }
  window.setProgress = (done, total) => {
    document.getElementById('fill').style.width = (total ? 100 * done / total : 0) + '%';
  };
</script></body></html>
`;
}

module.exports = { renderDemoPage, DEMO_PAGE_COLOR };
