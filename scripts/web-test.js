// Plays the browser build in headless Chromium through the DevTools protocol:
// opens the page, waits for the first frame, lets level 1 come in, swipes on the
// board with synthetic touch events, saves a screenshot and fails when the
// picture is blank or the page's console shows an error.
//   node --experimental-websocket scripts/web-test.js URL SCREENSHOT.png [RESULT.json]
// Prints one line a check and a closing "N passed, N failed".
'use strict';
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');

const [url, shotPath, resultPath] = process.argv.slice(2);
if (!url || !shotPath) {
  console.error('usage: web-test.js URL SCREENSHOT.png [RESULT.json]');
  process.exit(2);
}
const chromium = process.env.CHROMIUM || 'chromium';
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'glimmerby-web-'));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function startBrowser() {
  const args = ['--headless=new', '--no-sandbox', '--remote-debugging-port=0', `--user-data-dir=${profile}`,
                '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--window-size=1280,720',
                '--no-first-run', '--no-default-browser-check', '--mute-audio', 'about:blank'];
  const child = spawn(chromium, args, { stdio: ['ignore', 'ignore', 'pipe'] });
  return new Promise((resolve, reject) => {
    let err = '';
    const timer = setTimeout(() => reject(new Error('chromium gave no DevTools address in 30 s:\n' + err)), 30000);
    child.stderr.on('data', (d) => {
      err += d;
      const m = /DevTools listening on (ws:\/\/\S+)/.exec(err);
      if (m) { clearTimeout(timer); resolve({ child, browserWs: m[1] }); }
    });
    child.on('exit', (code) => reject(new Error(`chromium exited (${code}):\n${err}`)));
  });
}

class Session {
  constructor(ws) {
    this.ws = ws; this.next = 1; this.waiting = new Map(); this.listeners = [];
    ws.addEventListener('message', (ev) => {
      const msg = JSON.parse(ev.data);
      if (msg.id && this.waiting.has(msg.id)) {
        const { resolve, reject } = this.waiting.get(msg.id);
        this.waiting.delete(msg.id);
        msg.error ? reject(new Error(JSON.stringify(msg.error))) : resolve(msg.result);
      } else if (msg.method) {
        for (const l of this.listeners) l(msg);
      }
    });
  }
  send(method, params = {}) {
    const id = this.next++;
    this.ws.send(JSON.stringify({ id, method, params }));
    return new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject }));
  }
  async evaluate(expression, awaitPromise = false) {
    const r = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise });
    return r.result.value;
  }
}

// Counts the distinct colours of a sample of the picture's pixels (PNG from the
// protocol: 8-bit RGB or RGBA, non-interlaced) and how far it is from one colour.
function pictureStats(png) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < png.length) {
    const len = png.readUInt32BE(pos); const type = png.toString('ascii', pos + 4, pos + 8);
    const data = png.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0); height = data.readUInt32BE(4);
      channels = { 2: 3, 6: 4 }[data[9]];
      if (data[8] !== 8 || !channels || data[12] !== 0) throw new Error('unexpected PNG format');
    } else if (type === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const f = raw[y * (stride + 1)]; const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = rows.subarray(y * stride, (y + 1) * stride); const prev = y ? rows.subarray((y - 1) * stride, y * stride) : null;
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? out[x - channels] : 0; const b = prev ? prev[x] : 0; const c = prev && x >= channels ? prev[x - channels] : 0;
      let p = src[x];
      if (f === 1) p += a; else if (f === 2) p += b; else if (f === 3) p += (a + b) >> 1;
      else if (f === 4) { const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c); p += pa <= pb && pa <= pc ? a : pb <= pc ? b : c; }
      out[x] = p & 255;
    }
  }
  const colours = new Set();
  for (let y = 0; y < height; y += 4)
    for (let x = 0; x < width; x += 4) {
      const i = y * stride + x * channels;
      colours.add((rows[i] >> 3) << 10 | (rows[i + 1] >> 3) << 5 | (rows[i + 2] >> 3));
    }
  return { width, height, colours: colours.size };
}

async function main() {
  const results = [];
  const check = (name, ok, detail) => { results.push({ name, ok, detail }); console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`); };
  const { child, browserWs } = await startBrowser();
  const port = new URL(browserWs).port;
  try {
    const targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
    const page = targets.find((t) => t.type === 'page');
    const ws = new WebSocket(page.webSocketDebuggerUrl);
    await new Promise((r, j) => { ws.addEventListener('open', r); ws.addEventListener('error', j); });
    const s = new Session(ws);
    const errors = [];
    const logLines = [];
    s.listeners.push((msg) => {
      if (msg.method === 'Runtime.consoleAPICalled') {
        const text = msg.params.args.map((a) => a.value ?? a.description ?? '').join(' ');
        logLines.push(`${msg.params.type}: ${text}`);
        if (msg.params.type === 'error' || msg.params.type === 'assert') errors.push(text);
      } else if (msg.method === 'Runtime.exceptionThrown') {
        const d = msg.params.exceptionDetails;
        errors.push((d.exception && d.exception.description) || d.text);
      } else if (msg.method === 'Log.entryAdded' && msg.params.entry.level === 'error') {
        // The browser's own complaint about a missing favicon is not the game's.
        if (!/favicon\.ico/.test(msg.params.entry.url || '')) errors.push(`${msg.params.entry.source}: ${msg.params.entry.text}`);
      }
    });
    await s.send('Runtime.enable'); await s.send('Log.enable'); await s.send('Page.enable');
    await s.send('Emulation.setDeviceMetricsOverride', { width: 1280, height: 720, deviceScaleFactor: 1, mobile: false });
    await s.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
    // Opens the page and waits up to 60 s for its first frame: the time of it after the
    // page's script started, or null.
    const openPage = async () => {
      await s.send('Page.navigate', { url });
      for (let i = 0; i < 600 && !errors.length; ++i) {
        await sleep(100);
        const ms = await s.evaluate('window.glimmerbyFirstFrameMs ?? null').catch(() => null);
        if (ms !== null) return ms;
      }
      return null;
    };
    const t0 = Date.now();
    const firstFrame = await openPage();
    check('the first frame is drawn', firstFrame !== null, firstFrame !== null ? `${firstFrame.toFixed(0)} ms after the page started (${Date.now() - t0} ms after navigating)` : 'none in 60 s');
    await checkProgress('the loading bar fills to the end before the game shows');
    // The level's entrance (board drop-in, goal banner) takes about three seconds of steps.
    async function checkProgress(name) {
      const shown = (await s.evaluate('window.glimmerbyProgress || []')) || [];
      const rising = shown.every((p, i) => i === 0 || p >= shown[i - 1]);
      const hidden = await s.evaluate("getComputedStyle(document.getElementById('loading')).display");
      check(name, shown.length > 0 && rising && shown[shown.length - 1] === 100 && hidden === 'none',
            `bar at ${shown.join('% → ')}%, then the loading panel ${hidden === 'none' ? 'hidden' : 'still shown'}`);
    }
    async function storedSettings() {
      return s.evaluate(`new Promise((resolve) => {
        Module._glimmerby_web_persist();
        setTimeout(() => {
          const open = indexedDB.open('/settings');
          open.onerror = () => resolve('no database');
          open.onsuccess = () => {
            const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/settings/settings.json');
            get.onerror = () => resolve('no file');
            get.onsuccess = () => resolve(get.result ? new TextDecoder().decode(get.result.contents) : 'no file');
          };
        }, 1000);
      })`, true);
    }
    const waitSteps = async (n, ms) => { for (let i = 0; i < ms / 100; ++i) { const k = await s.evaluate('Module._glimmerby_web_steps ? Module._glimmerby_web_steps() : 0'); if (k >= n) return k; await sleep(100); } return s.evaluate('Module._glimmerby_web_steps()'); };
    const stepsBefore = await waitSteps(360, 30000);
    check('the game steps', stepsBefore >= 360, `${stepsBefore} steps`);
    // A swipe of one finger on the board in small moves, as a finger does: with
    // seed 1, level 1's first move is the red candy of column 4, row 5 up into
    // the row where two reds wait (the tutorial shows it).
    const movesBefore = await s.evaluate('Module._glimmerby_web_moves_left()');
    const swipe = JSON.parse(process.env.GLIMMERBY_WEB_SWIPE || '[672, 435, 672, 360]');
    const touch = (type, x, y) => s.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
    await touch('touchStart', swipe[0], swipe[1]);
    for (let k = 1; k <= 6; ++k) { await sleep(16); await touch('touchMove', swipe[0] + (swipe[2] - swipe[0]) * k / 6, swipe[1] + (swipe[3] - swipe[1]) * k / 6); }
    await touch('touchEnd', swipe[2], swipe[3]);
    let swaps = 0, movesAfter = movesBefore;
    for (let i = 0; i < 50 && movesAfter === movesBefore; ++i) {
      await sleep(100);
      swaps = await s.evaluate('Module._glimmerby_web_swaps()');
      movesAfter = await s.evaluate('Module._glimmerby_web_moves_left()');
    }
    check('the swipe is taken as a swap', swaps >= 1, `${swaps} swaps judged`);
    // The play field starts a turn once a swap has been played, with the moves then left.
    check('the swap is played: a turn starts with a move spent', movesAfter >= 0 && (movesBefore < 0 || movesAfter === movesBefore - 1), `moves left ${movesBefore < 0 ? 'unset (no turn yet)' : movesBefore} before, ${movesAfter} after`);
    // 120 frames of the level in play: the browser's frame interval and the game's own time in each
    // (its steps and drawing, through WebGL to SwiftShader here).
    const frames = await s.evaluate(`new Promise((resolve) => {
      const t = [], cpu = [];
      const f = (now) => { t.push(now); cpu.push(Module._glimmerby_web_frame_ms());
        if (t.length < 121) requestAnimationFrame(f); else resolve({ t, cpu: cpu.slice(1) }); };
      requestAnimationFrame(f);
    })`, true);
    const frameMs = (frames.t[120] - frames.t[0]) / 120;
    const cpuSorted = frames.cpu.slice().sort((x, y) => x - y);
    const cpuMean = frames.cpu.reduce((x, y) => x + y, 0) / frames.cpu.length;
    const cpuP95 = cpuSorted[Math.floor(cpuSorted.length * 0.95)];
    await waitSteps(stepsBefore + 120, 10000);
    const audio = await s.evaluate('(() => { const a = Module.glimmerbyAudio; return a ? { state: a.ctx.state, effects: a.effectsPlayed || 0, music: !!(a.music && a.music.source) } : null; })()');
    check('the swap\'s sounds play through Web Audio', !!audio && audio.state === 'running' && audio.effects >= 1, JSON.stringify(audio));
    // The settings reach IndexedDB: the life the level spent is in the stored file.
    const stored = await storedSettings();
    check('the settings are stored in IndexedDB', /"energy":\{"type":"int","value":4\}/.test(stored), stored.slice(0, 160));
    const shot = Buffer.from((await s.send('Page.captureScreenshot', { format: 'png' })).data, 'base64');
    fs.writeFileSync(shotPath, shot);
    const stats = pictureStats(shot);
    check('the screenshot shows a drawn board, not a blank canvas', stats.colours >= 200, `${stats.width}x${stats.height}, ${stats.colours} colours in a sample`);
    // The mouse plays as a finger: a drag between two cells of the top row is judged as a swap.
    await waitSteps((await s.evaluate('Module._glimmerby_web_steps()')) + 180, 15000);
    const swapsBeforeMouse = await s.evaluate('Module._glimmerby_web_swaps()');
    const mouse = (type, x, y) => s.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', buttons: type === 'mouseReleased' ? 0 : 1, clickCount: 1 });
    await mouse('mousePressed', 447, 135);
    for (let k = 1; k <= 6; ++k) { await sleep(16); await mouse('mouseMoved', 447 + 75 * k / 6, 135); }
    await mouse('mouseReleased', 522, 135);
    let swapsAfterMouse = swapsBeforeMouse;
    for (let i = 0; i < 30 && swapsAfterMouse === swapsBeforeMouse; ++i) { await sleep(100); swapsAfterMouse = await s.evaluate('Module._glimmerby_web_swaps()'); }
    check('a mouse drag is taken as a swap', swapsAfterMouse === swapsBeforeMouse + 1, `${swapsBeforeMouse} swaps judged before, ${swapsAfterMouse} after`);
    // Escape is the back key: in a level it pauses play.
    await waitSteps((await s.evaluate('Module._glimmerby_web_steps()')) + 180, 15000);
    const pausedBefore = await s.evaluate('Module._glimmerby_web_paused()');
    const key = (type) => s.send('Input.dispatchKeyEvent', { type, key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27, nativeVirtualKeyCode: 27 });
    await key('keyDown'); await key('keyUp');
    let pausedAfter = pausedBefore;
    for (let i = 0; i < 30 && pausedAfter === pausedBefore; ++i) { await sleep(100); pausedAfter = await s.evaluate('Module._glimmerby_web_paused()'); }
    check('Escape pauses the level', pausedBefore === 0 && pausedAfter === 1, `paused ${pausedBefore} before, ${pausedAfter} after`);
    // The page loaded again starts from what IndexedDB kept: the level it opens takes
    // a second life from the four left, so the store then holds three (a game that
    // had forgotten its settings would start from five and store four again).
    const again = await openPage();
    check('the page loaded again draws its first frame', again !== null, again !== null ? `${again.toFixed(0)} ms after the page started` : 'none in 60 s');
    await checkProgress('the loading bar fills again on the second load');
    await waitSteps(360, 30000);
    const storedAgain = await storedSettings();
    check('the settings come back from IndexedDB after a reload', /"energy":\{"type":"int","value":3\}/.test(storedAgain), storedAgain.slice(0, 160));
    check('the console shows no error', errors.length === 0, errors.slice(0, 5).join(' | '));
    const result = { firstFrameMs: firstFrame, frameMs, gameFrameMeanMs: cpuMean, gameFrameP95Ms: cpuP95, steps: await s.evaluate('Module._glimmerby_web_steps()'), log: logLines };
    if (resultPath) fs.writeFileSync(resultPath, JSON.stringify(result, null, 2));
    console.log(`frame time in play (120 frames): ${frameMs.toFixed(2)} ms between frames; the game's steps and drawing ${cpuMean.toFixed(2)} ms a frame on average, ${cpuP95.toFixed(2)} ms at the 95th percentile`);
  } catch (e) {
    check('the browser session runs', false, e.message);
  } finally {
    const exited = new Promise((r) => child.once('exit', r));
    child.kill();
    await Promise.race([exited, sleep(5000)]);
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
  }
  const failed = results.filter((r) => !r.ok).length;
  console.log(`${results.length - failed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}
main();
