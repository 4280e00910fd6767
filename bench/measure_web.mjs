// The page in headless Chromium (SwiftShader), two figures:
// - frames per second, read from the probe that counts the frames the program drew, with the
//   browser's 60 Hz frame cap lifted, so that the figure is what the page can do, as the desktop
//   demo's is;
// - the page's own main-thread time per frame at the browser's pace, at a laptop's 1280 x 800 with
//   the energy plot showing beside the crowd, as the page sums it on its
//   clock (performance.now(), platform/web/frame_cost.h): the ticks, the drawing and the panel. At
//   the browser's pace, since with the cap lifted the WebGL calls wait for SwiftShader's GPU
//   process, and the wait would count as drawing. The page is served cross-origin isolated, so
//   that its clock reads to 5 µs rather than 100. On a busy machine wall time counts the time the
//   thread waited for a core too, so the same callbacks' thread CPU time follows, read from
//   Chromium's trace over a second stretch.
//   node bench/measure_web.mjs WEB_DIR [SECONDS]

import path from 'node:path';
import {serve, openPage, waitForFrames, frameCount} from '../tests/web/browser.mjs';

const [webDir, seconds = '10'] = process.argv.slice(2);
const isolated = {'Cross-Origin-Opener-Policy': 'same-origin',
                  'Cross-Origin-Embedder-Policy': 'require-corp'};
const {server, url} = await serve(path.resolve(webDir), {headers: isolated});
const wait = (part = 1) => new Promise((resolve) => setTimeout(resolve, 1000 * part * Number(seconds)));

async function framesPerSecond() {
  const {browser, page} = await openPage(url, {
    extraArgs: ['--disable-frame-rate-limit', '--disable-gpu-vsync'],
  });
  await waitForFrames(page, 60);  // past start-up and the first frames
  const renderer = await page.evaluate(() => {
    const gl = document.createElement('canvas').getContext('webgl2');
    const info = gl.getExtension('WEBGL_debug_renderer_info');
    return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER);
  });
  const start = Date.now(), first = await frameCount(page);
  await wait();
  const frames = (await frameCount(page)) - first, wall = (Date.now() - start) / 1000;
  console.log(`renderer:               ${renderer}`);
  console.log(`frames per second:      ${(frames / wall).toFixed(1)} (${frames} frames in ${wall.toFixed(1)} s)`);
  await browser.close();
}

// The page's sums: frames, panel redraws, then ms in the ticks, the drawing, the panel and all;
// then the ticks run.
const readCost = (page) => page.evaluate(
    () => (({frames, panelShown, ticksMs, drawingMs, panelMs, totalMs}) =>
          [frames, panelShown, ticksMs, drawingMs, panelMs, totalMs])(views.frameCost()).concat(views.panel().tick));

// Thread CPU time (ms) on the page's main thread, from Chromium's trace over half a stretch: the page's
// own callbacks (its animation frames and timers: the loop, and the panel when it runs late) and
// the browser's work on the page after them.
async function cpuTime(page) {
  await page.tracing.start({categories: ['devtools.timeline']});
  const a = await readCost(page);
  await wait(0.5);
  const b = await readCost(page);
  const trace = JSON.parse(await page.tracing.stop());
  const events = trace.traceEvents;
  const main = events.find((e) => e.name === 'thread_name' && e.args.name === 'CrRendererMain' &&
                                  events.some((x) => x.pid === e.pid && x.name === 'FireAnimationFrame'));
  const own = ['FireAnimationFrame', 'TimerFire'];
  const browsers = ['UpdateLayoutTree', 'Layout', 'PrePaint', 'Paint', 'Commit'];
  const sum = (names) => events.filter((e) => e.pid === main.pid && e.tid === main.tid && e.ph === 'X' &&
                                              names.includes(e.name))
                               .reduce((total, e) => total + (e.tdur || 0) / 1000, 0);
  return {frames: b[0] - a[0], own: sum(own), browsers: sum(browsers)};
}

async function mainThreadPerFrame() {
  const {browser, page} = await openPage(url, {viewport: {width: 1280, height: 800}});
  await waitForFrames(page, 60);
  // What one reading of the clock costs, and the finest step it reads.
  const clock = await page.evaluate(() => {
    const n = 1e6, start = performance.now();
    let step = Infinity, last = start;
    for (let i = 0; i < n; ++i) {
      const now = performance.now();
      if (now > last) step = Math.min(step, now - last);
      last = now;
    }
    return {reading: (last - start) / n, step};
  });
  const start = Date.now(), a = await readCost(page);
  await wait();
  const b = await readCost(page), wall = (Date.now() - start) / 1000;
  const cpu = await cpuTime(page);
  await browser.close();
  const [frames, redraws, ticks, drawing, panel, total, tickCount] = b.map((x, k) => x - a[k]);
  const ms = (x, n = frames) => (x / n).toFixed(2).padStart(5) + ' ms';
  const micro = (x) => (1000 * x).toFixed(2).padStart(5);
  console.log(`page's main thread:     ${ms(total)} a frame, wall time at the browser's pace (${(frames / wall).toFixed(1)} frames/s; clock to ${micro(clock.step)} µs)`);
  console.log(`  ticks:                ${ms(ticks)} (${(tickCount / frames).toFixed(2)} a frame: the crowd's step, the plotted figure's energy)`);
  console.log(`  drawing:              ${ms(drawing)} (the renderer, the GL layer's batch, the WebGL calls)`);
  console.log(`  panel:                ${ms(panel)} (${(redraws / wall).toFixed(1)} redraws a second, ${(panel / redraws).toFixed(2)} ms each with the checks between)`);
  console.log(`  the loop's own:       ${ms(total - ticks - drawing - panel)}`);
  console.log(`  as CPU time:          ${ms(cpu.own, cpu.frames)} (the page's frame and timer callbacks, from Chromium's trace)`);
  console.log(`browser's work after:   ${ms(cpu.browsers, cpu.frames)} CPU (style, layout, paint and commit)`);
  console.log(`one clock reading:      ${micro(clock.reading)} µs (five a frame)`);
}

await framesPerSecond();
await mainThreadPerFrame();
server.close();
