// Remakes the browser page's pictures for docs/browser.md: the page as a phone shows it and as a
// laptop shows it, each after a few seconds of running (the energy plot filled), in headless
// Chromium. Run from anywhere after the web build and the tests' npm ci:
//   node scripts/web-screenshots.mjs [WEB_DIR]     (default build-web)

import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {serve, openPage, phone, waitForFrames} from '../tests/web/browser.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const webDir = path.resolve(process.argv[2] || path.join(root, 'build-web'));
const {server, url} = await serve(webDir);
// The phone's whole page, scrolled through (its panel and plot lie below the picture).
const shots = [
  ['browser-phone.png', {...phone, deviceScaleFactor: 1}, 'ArrowUp', 25, true],
  ['browser-laptop.png', {width: 1280, height: 720}, 'F10', 1, false],
];
for (const [name, viewport, key, times, fullPage] of shots) {
  const {browser, page} = await openPage(url, {viewport});
  await waitForFrames(page, 5);
  for (let i = 0; i < times; ++i) await page.keyboard.press(key);
  await waitForFrames(page, 160, 120000);
  await page.screenshot({path: path.join(root, 'docs', name), fullPage});
  await browser.close();
  console.log(`docs/${name}`);
}
server.close();
