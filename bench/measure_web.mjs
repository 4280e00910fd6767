// Frames per second of the page in headless Chromium (SwiftShader), read from the probe that
// counts the frames the program drew.
//   node bench/measure_web.mjs WEB_DIR [SECONDS]

import path from 'node:path';
import {serve, openPage, waitForFrames, frameCount} from '../tests/web/browser.mjs';

const [webDir, seconds = '10'] = process.argv.slice(2);
const {server, url} = await serve(path.resolve(webDir));
const {browser, page} = await openPage(url);
await waitForFrames(page, 60);  // past start-up and the first frames
const renderer = await page.evaluate(() => {
  const gl = document.createElement('canvas').getContext('webgl2');
  const info = gl.getExtension('WEBGL_debug_renderer_info');
  return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER);
});
const start = Date.now(), first = await frameCount(page);
await new Promise((resolve) => setTimeout(resolve, 1000 * Number(seconds)));
const frames = (await frameCount(page)) - first, wall = (Date.now() - start) / 1000;
console.log(`renderer:               ${renderer}`);
console.log(`frames per second:      ${(frames / wall).toFixed(1)} (${frames} frames in ${wall.toFixed(1)} s)`);
await browser.close();
server.close();
