// Shared by the browser tests: a static server for build-web on 127.0.0.1, Debian's Chromium
// driven headless through puppeteer-core (it downloads no browser), and a probe put into the
// page before its own scripts that counts the frames drawn and can hold the page at a frame.

import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

export const chromiumPath = process.env.PAPERCROWD_CHROMIUM || '/usr/lib/chromium/chromium';

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml',
  '.data': 'application/octet-stream'
};

// Serves dir on 127.0.0.1 at a free port, as a static server does (with each file's length);
// the names in `missing` answer 404 as if absent, and `headers` go with every file. Resolves to
// {server, url, requests}: requests lists every path asked for with its status.
export function serve(dir, {missing = [], headers = {}} = {}) {
  const requests = [];
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(dir, name === '/' ? 'index.html' : name);
    if (!file.startsWith(dir) || !fs.existsSync(file) || fs.statSync(file).isDirectory() ||
        missing.includes(path.basename(file))) {
      requests.push({name, status: 404});
      response.writeHead(404);
      response.end();
      return;
    }
    requests.push({name, status: 200});
    response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                             'Content-Length': fs.statSync(file).size, ...headers});
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () =>
    resolve({server, requests, url: `http://127.0.0.1:${server.address().port}/`})));
}

// Runs in the page before anything else. A frame is a browser animation frame in which the
// program drew; window.probe counts them, and with probe.holdAt set stops handing frames out once
// that many were drawn, after reading the drawn picture back before it is shown (as
// probe.readNext does for the next frame drawn). Every animation-frame callback asked for while
// held waits in probe.held until runTo, so none displaces the program's (puppeteer's polling asks
// for frames too: see waitInPage).
function probeScript() {
  const probe = {frames: 0, drawCalls: 0, holdAt: 0, held: [], pixels: null, readNext: false,
                 callbacks: 0, firstFrameAt: 0};
  window.probe = probe;
  let drewThisFrame = false;
  const proto = WebGL2RenderingContext.prototype;
  const drawElements = proto.drawElements;
  proto.drawElements = function (...args) {
    drawElements.apply(this, args);
    ++probe.drawCalls;
    drewThisFrame = true;
    probe.context = this;
  };
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((time) => {
    if (probe.holdAt && probe.frames >= probe.holdAt) {
      probe.held.push(callback);
      return;
    }
    drewThisFrame = false;
    ++probe.callbacks;
    callback(time);
    if (!drewThisFrame) return;
    if (++probe.frames === 1) probe.firstFrameAt = performance.now();
    if ((probe.holdAt && probe.frames === probe.holdAt) || probe.readNext) {
      probe.readNext = false;
      const gl = probe.context;
      const pixels = new Uint8Array(gl.drawingBufferWidth * gl.drawingBufferHeight * 4);
      gl.readPixels(0, 0, gl.drawingBufferWidth, gl.drawingBufferHeight, gl.RGBA,
                    gl.UNSIGNED_BYTE, pixels);
      probe.pixels = pixels;
    }
  });
}

// A phone as puppeteer emulates one: 390 x 844 CSS pixels, touch, a mobile viewport.
export const phone = {width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true};

// The crowd shown as the desktop window shows it: 400 x 400 pixels (at a device pixel ratio of 1)
// and no figure marked. The page otherwise sizes the crowd to the screen and marks the plotted
// figure.
function desktopCanvasScript() {
  document.addEventListener('DOMContentLoaded', () => {
    const style = document.createElement('style');
    style.textContent = '#stage { --s: 402px !important; }';  // a 1-pixel border each side
    document.head.append(style);
    document.getElementById('mark').checked = false;
  });
}

// Starts Chromium on the served page; resolves to {browser, page, console, errors, problems}.
// problems gathers the console's errors and warnings and the page's uncaught errors.
// bitsPerSecond throttles the network as the DevTools protocol does; setUp runs in the page
// before its own scripts, after the probe; desktopCanvas shows the crowd as the desktop does.
export async function openPage(url, {holdAt = 0, extraArgs = [], viewport = {width: 600, height: 700},
                                     bitsPerSecond = 0, setUp = null, desktopCanvas = false} = {}) {
  const browser = await puppeteer.launch({
    executablePath: chromiumPath,
    headless: 'new',
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           `--window-size=${Math.max(600, viewport.width)},${Math.max(700, viewport.height)}`,
           ...extraArgs],
  });
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const console = [];
  const errors = [];
  const problems = [];
  page.on('console', (m) => {
    console.push(m.text());
    if (m.type() === 'error' || m.type() === 'warn' || m.type() === 'warning')
      problems.push(`${m.type()}: ${m.text()} ${JSON.stringify(m.location())}`);
  });
  page.on('pageerror', (e) => { errors.push(String(e)); problems.push(String(e)); });
  await page.evaluateOnNewDocument(probeScript);
  if (holdAt) await page.evaluateOnNewDocument((n) => { window.probe.holdAt = n; }, holdAt);
  if (desktopCanvas) await page.evaluateOnNewDocument(desktopCanvasScript);
  if (setUp) await page.evaluateOnNewDocument(setUp);
  if (bitsPerSecond) {
    const session = await page.target().createCDPSession();
    await session.send('Network.enable');
    await session.send('Network.emulateNetworkConditions', {
      offline: false, latency: 40, downloadThroughput: bitsPerSecond / 8,
      uploadThroughput: bitsPerSecond / 8});
  }
  await page.goto(url);
  return {browser, page, console, errors, problems};
}

// Runs the check named on the command line, `node TEST.mjs CHECK WEB_DIR [ARGS...]`, from
// checks; a check taking an argument gets a page opened on the served folder, and
// afterwards that page's console must have stayed free of errors and warnings.
export async function runCheck(checks) {
  const [check, webDir, ...args] = process.argv.slice(2);
  if (!checks[check]) {
    process.stderr.write(`unknown check '${check}'; checks: ${Object.keys(checks).join(', ')}\n`);
    process.exit(2);
  }
  const served = await serve(path.resolve(webDir));
  const context = {served, args, open: (options = {}) => openPage(served.url, options)};
  let run = null;
  try {
    if (checks[check].length > 1) run = await context.open();
    await checks[check](context, run);
    if (run) assertQuiet(run);
    process.stdout.write(`${check}: passed\n`);
  } finally {
    if (run) await run.browser.close();
    served.server.close();
  }
}

// No error or warning in the page's console and nothing thrown, but the given expected lines.
export function assertQuiet(run, expected = []) {
  const unexpected = run.problems.filter((line) => !expected.some((pattern) => pattern.test(line)));
  if (unexpected.length) throw new Error(`the console was not quiet:\n${unexpected.join('\n')}`);
}

// Waits until fn(...args), run in the page, is true. It looks every 50 ms: puppeteer's default
// looks once per animation frame, and a page held at a frame hands out none, so a condition not
// already true when the wait began would never be looked at again.
export async function waitInPage(page, fn, timeoutMs, ...args) {
  await page.waitForFunction(fn, {timeout: timeoutMs, polling: 50}, ...args);
}

// Waits until the page has drawn at least n frames.
export async function waitForFrames(page, n, timeoutMs = 60000) {
  await waitInPage(page, (k) => window.probe.frames >= k, timeoutMs, n);
}

export async function frameCount(page) { return page.evaluate(() => window.probe.frames); }

// The one fixed wait of the tests: that nothing happens during it (no frame after F4, no tick
// while paused). read() gives what must stay as it is; it is read before and after ms.
export async function expectNothingFor(ms, what, read) {
  const before = await read();
  await new Promise((resolve) => setTimeout(resolve, ms));
  const after = await read();
  if (JSON.stringify(after) !== JSON.stringify(before))
    throw new Error(`${what}: ${JSON.stringify(before)} became ${JSON.stringify(after)}`);
  return after;
}

// A picture read back from the page: width x height RGB, rows from the top.
export class Picture {
  constructor(width, height, rgb) { Object.assign(this, {width, height, rgb}); }
  at(x, y) { const i = (y * this.width + x) * 3; return this.rgb.subarray(i, i + 3); }
}

async function probePixels(page) {
  const {width, height, data} = await page.evaluate(() => {
    const gl = window.probe.context;
    const bytes = window.probe.pixels;
    window.probe.pixels = null;
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return {width: gl.drawingBufferWidth, height: gl.drawingBufferHeight, data: btoa(text)};
  });
  const rgba = Buffer.from(data, 'base64');
  const rgb = new Uint8Array(width * height * 3);
  for (let y = 0; y < height; ++y)  // GL's rows run from the bottom
    for (let x = 0; x < width; ++x)
      for (let c = 0; c < 3; ++c)
        rgb[(y * width + x) * 3 + c] = rgba[((height - 1 - y) * width + x) * 4 + c];
  return new Picture(width, height, rgb);
}

// The frame the page holds at (see openPage's holdAt), once it was drawn.
export async function heldFrame(page, timeoutMs = 120000) {
  await waitInPage(page, () => window.probe.pixels !== null, timeoutMs);
  return probePixels(page);
}

// Lets a held page run on until it has drawn frame n, and holds it there.
export async function runTo(page, n) {
  await page.evaluate((k) => {
    const probe = window.probe;
    probe.holdAt = k;
    const held = probe.held;
    probe.held = [];
    for (const callback of held) window.requestAnimationFrame(callback);
  }, n);
  return heldFrame(page);
}

// The next frame the page draws.
export async function nextFrame(page) {
  await page.evaluate(() => { window.probe.readNext = true; });
  return heldFrame(page);
}

// A point of the canvas near its middle, on its middle row, where a drag turns the view: off the
// figures' bodies as last drawn, a pixel either side too, since a drag from a body pulls it. The
// canvas is scrolled to the middle of the window first. {x, y, scale} in page pixels, scale the
// program's 400 pixels per canvas pixel; null where every point of the row is on a body.
export function pointOffTheBodies(page) {
  return page.$eval('#canvas', (c) => {
    c.scrollIntoView({block: 'center'});
    const r = c.getBoundingClientRect();
    const left = r.x + c.clientLeft, top = r.y + c.clientTop;
    const onBody = (x, y) => {
      const grabbed = Module._papercrowd_grab((x - left) / c.clientWidth, (y - top) / c.clientHeight);
      Module._papercrowd_let_go();
      return grabbed >= 0;
    };
    const y = Math.round(top + c.clientHeight / 2);
    for (let d = 0; d < c.clientWidth / 2; ++d) {
      const x = Math.round(left + c.clientWidth / 2 - d);
      if (![-1, 0, 1].some((e) => onBody(x + e, y) || onBody(x, y + e)))
        return {x, y, scale: 400 / c.clientWidth};
    }
    return null;
  });
}

// A picture's non-white pixels, as the desktop tests count them: how many, their centroid and
// their mean HSV saturation.
export function footprint(picture, cx = 0, cy = 0, radius = 0) {
  let coloured = 0, sumX = 0, sumY = 0, sumSaturation = 0;
  for (let y = 0; y < picture.height; ++y)
    for (let x = 0; x < picture.width; ++x) {
      if (radius > 0 && Math.hypot(x + 0.5 - cx, y + 0.5 - cy) >= radius) continue;
      const [r, g, b] = picture.at(x, y);
      if (r >= 250 && g >= 250 && b >= 250) continue;
      ++coloured;
      sumX += x + 0.5;
      sumY += y + 0.5;
      const high = Math.max(r, g, b), low = Math.min(r, g, b);
      sumSaturation += high === 0 ? 0 : (high - low) / high;
    }
  return {coloured, centreX: sumX / coloured, centreY: sumY / coloured,
          meanSaturation: sumSaturation / coloured};
}

// Pixels whose channels differ by more than tolerance anywhere, and a picture of them (black
// where they differ, the first picture faded elsewhere).
export function difference(a, b, tolerance) {
  let differing = 0;
  const rgb = new Uint8Array(a.rgb.length);
  for (let i = 0; i < a.width * a.height; ++i) {
    let most = 0;
    for (let c = 0; c < 3; ++c) most = Math.max(most, Math.abs(a.rgb[3 * i + c] - b.rgb[3 * i + c]));
    const differs = most > tolerance;
    differing += differs;
    for (let c = 0; c < 3; ++c) rgb[3 * i + c] = differs ? 0 : 192 + (a.rgb[3 * i + c] >> 2);
  }
  return {differing, picture: new Picture(a.width, a.height, rgb)};
}

export function writePpm(picture, file) {
  fs.writeFileSync(file, Buffer.concat([
    Buffer.from(`P6\n${picture.width} ${picture.height}\n255\n`), Buffer.from(picture.rgb)]));
}

export function readPpm(file) {
  const bytes = fs.readFileSync(file);
  const header = bytes.toString('latin1', 0, 64).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  if (!header) throw new Error(`${file}: not a binary PPM`);
  const [text, width, height] = header;
  return new Picture(+width, +height, new Uint8Array(bytes.subarray(text.length)));
}

// Runs n more ticks on a paused page (at most a thousand a frame) and waits until the energy plot
// has been drawn at the last of them.
export async function stepBy(page, n) {
  const target = await page.evaluate((k) => {
    for (let i = 0; i < k; ++i) Module._papercrowd_step();
    return views.panel().tick + k;
  }, n);
  await waitInPage(page, (t) => window.energyPlot.tick === t, 120000, target);
}

// The pixels in the orange of the page's mark on its plotted figure (red high, blue low, green
// between): how many, and their centre in the picture's pixels.
export function markPixels(picture) {
  let count = 0, sumX = 0, sumY = 0;
  for (let y = 0; y < picture.height; ++y)
    for (let x = 0; x < picture.width; ++x) {
      const [r, g, b] = picture.at(x, y);
      if (r < 170 || b > 70 || g < 50 || g > r - 50) continue;
      ++count;
      sumX += x;
      sumY += y;
    }
  return {count, x: sumX / count, y: sumY / count};
}

// Presses and releases a key as the keyboard would (the DevTools protocol's key events).
export async function press(page, key, times = 1) {
  for (let i = 0; i < times; ++i) await page.keyboard.press(key);
}

// A screenshot of the page's canvas as the browser shows it (after compositing), decoded from
// the PNG that Chromium sends: 8-bit RGBA or RGB, not interlaced.
export async function shownCanvas(page) {
  const clip = await page.$eval('#canvas', (c) => {
    const r = c.getBoundingClientRect();
    return {x: r.x + c.clientLeft, y: r.y + c.clientTop, width: c.width, height: c.height};
  });
  return decodePng(await page.screenshot({clip}));
}

// A PNG's pixels (8-bit RGB or RGBA, not interlaced) as a Picture; with alpha, picture.alpha too.
export function decodePng(png) {
  const width = png.readUInt32BE(16), height = png.readUInt32BE(20);
  const channels = {2: 3, 6: 4}[png[25]];
  assertPng(png[24] === 8 && channels && png[28] === 0, 'an 8-bit RGB(A) PNG');
  const chunks = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at), type = png.toString('latin1', at + 4, at + 8);
    if (type === 'IDAT') chunks.push(png.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(chunks));
  const stride = width * channels;
  const rows = new Uint8Array(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let i = 0; i < stride; ++i) {
      const x = raw[y * (stride + 1) + 1 + i];
      const a = i >= channels ? rows[y * stride + i - channels] : 0;
      const b = y > 0 ? rows[(y - 1) * stride + i] : 0;
      const c = i >= channels && y > 0 ? rows[(y - 1) * stride + i - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : (pb <= pc ? b : c)][filter];
      rows[y * stride + i] = (x + predictor) & 255;
    }
  }
  const rgb = new Uint8Array(width * height * 3);
  const alpha = new Uint8Array(width * height).fill(255);
  for (let i = 0; i < width * height; ++i) {
    for (let c = 0; c < 3; ++c) rgb[3 * i + c] = rows[i * channels + c];
    if (channels === 4) alpha[i] = rows[i * channels + 3];
  }
  return Object.assign(new Picture(width, height, rgb), {alpha});
}

function assertPng(ok, what) {
  if (!ok) throw new Error(`screenshot is not ${what}`);
}

// From now on the page keeps window.plotText: every text drawn on the energy plot, with where it
// lies across the plot (from, to) and the plot's width, in CSS pixels.
export async function recordPlotText(page) {
  await page.evaluate(() => {
    const fillText = CanvasRenderingContext2D.prototype.fillText;
    window.plotText = [];
    CanvasRenderingContext2D.prototype.fillText = function (text, x, y) {
      if (this.canvas.id === 'plot') {
        const width = this.measureText(text).width;
        const from = {left: x, start: x, right: x - width, end: x - width, center: x - width / 2}[this.textAlign];
        window.plotText.push({text, from, to: from + width, width: this.canvas.clientWidth});
      }
      return fillText.apply(this, arguments);
    };
  });
}
