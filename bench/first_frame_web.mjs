// Time from navigation to the page's first drawn frame in headless Chromium, on loopback and with
// the network throttled to 1.6 Mbit/s (the DevTools protocol's emulation), the best of three
// fresh browsers each.
//   node bench/first_frame_web.mjs WEB_DIR

import path from 'node:path';
import {serve, openPage, waitForFrames} from '../tests/web/browser.mjs';

const [webDir] = process.argv.slice(2);
const {server, url} = await serve(path.resolve(webDir));
for (const [name, bitsPerSecond] of [['loopback', 0], ['1.6 Mbit/s', 1.6e6]]) {
  let best = Infinity;
  for (let round = 0; round < 3; ++round) {
    const {browser, page} = await openPage(url, {bitsPerSecond});
    await waitForFrames(page, 1, 120000);
    best = Math.min(best, await page.evaluate(() => window.probe.firstFrameAt));
    await browser.close();
  }
  console.log(`first frame, ${name}:`.padEnd(28) + `${(best / 1000).toFixed(2)} s`);
}
server.close();
