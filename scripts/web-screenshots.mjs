// Remakes the browser page's pictures for docs/browser.md in headless Chromium: the page at five
// screens (a phone both ways up, a tablet, a laptop, a projector), each after a few seconds of
// running, and the energy plot of the torso-drive lesson (3000 ticks undriven, then the torso
// driven one way (F10) for 12000), before and after the switch on one plot. Run after the web
// build and the tests' npm ci:
//   node scripts/web-screenshots.mjs [WEB_DIR]     (default build-web)

import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {serve, openPage, phone, waitForFrames, waitInPage} from '../tests/web/browser.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const webDir = path.resolve(process.argv[2] || path.join(root, 'build-web'));
const {server, url} = await serve(webDir);
const shots = [
  ['browser-phone.png', {...phone, deviceScaleFactor: 1}],
  ['browser-phone-landscape.png', {...phone, width: 844, height: 390, deviceScaleFactor: 1}],
  ['browser-tablet.png', {width: 768, height: 1024, isMobile: true, hasTouch: true}],
  ['browser-laptop.png', {width: 1280, height: 800}],
  ['browser-projector.png', {width: 1920, height: 1080}],
];
for (const [name, viewport] of shots) {
  const {browser, page} = await openPage(url, {viewport});
  await waitForFrames(page, 160, 120000);
  await page.screenshot({path: path.join(root, 'docs', name)});
  await browser.close();
  console.log(`docs/${name}`);
}

// The lesson, paused and stepped a thousand ticks a frame.
const {browser, page} = await openPage(url, {viewport: {width: 1280, height: 800}});
await waitForFrames(page, 3);
await page.click('#pause');
await page.click('#reset');
const stepTo = async (tick) => {
  await page.evaluate((t) => {
    for (let i = views.panel().tick; i < t; ++i) Module._papercrowd_step();
  }, tick);
  await waitInPage(page, (t) => window.energyPlot.tick === t, 120000, tick);
};
await stepTo(3000);
await page.click('#buttons button[data-key="10"]');
await stepTo(15000);
const plot = await page.$('#energy');
await plot.screenshot({path: path.join(root, 'docs', 'browser-plot-lesson.png')});
console.log('docs/browser-plot-lesson.png', await page.$eval('#plot-summary', (p) => p.textContent));
await browser.close();
server.close();
