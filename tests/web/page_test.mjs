// The page of build-web/ in Debian's Chromium, headless, drawing with SwiftShader: one check per
// run, named on the command line (CTest runs each as a test of its own).
//
//   node page_test.mjs CHECK WEB_DIR [NATIVE_FRAME_PROGRAM]
//
// Every page a check opens must leave its console free of errors and warnings.

import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import path from 'node:path';
import {pathToFileURL} from 'node:url';
import {runCheck, openPage, assertQuiet, waitForFrames, waitInPage, frameCount, heldFrame, runTo, footprint,
        difference, readPpm, writePpm, press, shownCanvas, expectNothingFor} from './browser.mjs';
// In the page: the canvas holds the pointer and the page asks for nothing.
const lockedAndQuiet = () => document.pointerLockElement === document.getElementById('canvas') &&
                             document.getElementById('message').textContent === '';

// Channels may differ by this much before a pixel counts as different: the fog and the picture
// filtering round in the last bits differently on different GL implementations. (A fog end 10
// units off changes the near figures by 8 to 20.)
const channelTolerance = 8;
// Share of the 160,000 pixels that may differ from the desktop's window in the same frame:
// single pixels along limb edges, where SwiftShader and llvmpipe round coverage differently.
// Measured: 215, 171 and 196 pixels (0.13 %) at frames 1, 100 and 1000, the same on every run;
// the bound, 320 pixels, is half as much again. Two leg pictures swapped make 396.
const nativeDifferenceBound = 0.002;

const checks = {
  // Standard output, the figure count, reaches the console once, and nothing goes wrong.
  async printsNinetySixOnce(context, {page, console, errors}) {
    await waitForFrames(page, 30);
    assert.deepEqual(console.filter((line) => line === '96'), ['96']);
    assert.deepEqual(errors, []);
  },

  // The folder's index.html opened from disk, as a class without a network opens it: no server,
  // the figures drawn in colour, and the console as quiet as when served.
  async runsOpenedFromItsFolder() {
    const folder = path.resolve(process.argv[3]);
    const run = await openPage(pathToFileURL(path.join(folder, 'index.html')).href);
    await waitForFrames(run.page, 30);
    assert.deepEqual(run.console.filter((line) => line === '96'), ['96']);
    assert.equal(await run.page.evaluate(() => location.protocol), 'file:');
    assert.ok(footprint(await shownCanvas(run.page)).coloured > 2000, 'nothing drawn');
    assertQuiet(run);
    await run.browser.close();
  },

  // Frame N with no input against the desktop demo's frame N in its real window under Xvfb.
  async matchesTheDesktopWindow({open, args}) {
    const frame = 100;
    const nativeFile = path.resolve(`native-frame-${frame}.ppm`);
    // An expose of the new window may draw one frame more than the ticks ask for (GLUT calls the
    // display callback for it), so on a busy machine frame N can come three ticks early: read the
    // desktop's frame again until it is the one drawn after 3 (N - 1) ticks, as the page's is.
    const expected = `frame ${frame} after ${3 * (frame - 1)} ticks`;
    let held = '';
    for (let attempt = 0; attempt < 3 && held !== expected; ++attempt)
      held = execFileSync(args[0], [String(frame), nativeFile]).toString().trim();
    assert.equal(held, expected);
    const native = readPpm(nativeFile);
    const run = await open({holdAt: frame, desktopCanvas: true});
    const web = await heldFrame(run.page);
    assertQuiet(run);
    await run.browser.close();
    assert.equal(web.width, 400);
    assert.equal(web.height, 400);
    const {differing, picture} = difference(web, native, channelTolerance);
    const share = differing / (400 * 400);
    console.log(`frame ${frame}: ${differing} of 160000 pixels differ (${(100 * share).toFixed(3)} %)`);
    if (share > nativeDifferenceBound) {
      writePpm(web, path.resolve(`web-frame-${frame}.ppm`));
      writePpm(picture, path.resolve(`difference-frame-${frame}.ppm`));
    }
    assert.ok(share <= nativeDifferenceBound,
              `${differing} pixels differ; see difference-frame-${frame}.ppm`);
    // The same frame one step later differs far more: the bound tells frames apart.
    const later = await open({holdAt: frame + 1, desktopCanvas: true});
    const next = await heldFrame(later.page);
    await later.browser.close();
    assert.ok(difference(next, native, channelTolerance).differing > 4 * differing);
  },

  // Flying forty units in brings the near figures out of the fog.
  async fortyUpPressesBringColour({open}) {
    const run = await open({desktopCanvas: true});
    const {page} = run;
    const before = footprint(await runTo(page, 20), 200, 200, 120);
    await press(page, 'ArrowUp', 40);
    const after = footprint(await runTo(page, 23), 200, 200, 120);
    assert.ok(after.meanSaturation > 1.5 * before.meanSaturation,
              `saturation ${before.meanSaturation} -> ${after.meanSaturation}`);
    assertQuiet(run);
    await run.browser.close();
  },

  // The same frame after F8, after F10 and after no key: the drives move the figures apart.
  async driveKeysChangeWhatTheFiguresDo({open, args}) {
    const frameAfter = async (key) => {
      const run = await open({holdAt: 5});
      await heldFrame(run.page);
      if (key) await press(run.page, key);
      const picture = await runTo(run.page, 80);
      assertQuiet(run);
      await run.browser.close();
      return picture;
    };
    const none = await frameAfter(null);
    const again = await frameAfter(null);
    const f8 = await frameAfter('F8');
    const f10 = await frameAfter('F10');
    assert.equal(difference(none, again, 0).differing, 0, 'the page is not deterministic');
    for (const [name, a, b] of [['F8', f8, none], ['F10', f10, none], ['F8 against F10', f8, f10]]) {
      const {differing} = difference(a, b, channelTolerance);
      assert.ok(differing > 2000, `${name}: only ${differing} pixels differ`);
    }
  },

  // Insert, then the pointer moved right: the view turns right and the crowd moves left. The
  // lock let go while mouse look is on ends mouse look, as Insert does; the pointer then turns
  // nothing.
  async insertAndPointerTurnTheView({open}) {
    const run = await open({desktopCanvas: true});
    const {page} = run;
    const before = footprint(await runTo(page, 10));
    await page.mouse.move(200, 200);
    await press(page, 'Insert');
    await runTo(page, 12);
    // Locked at once, or the page asks for the click that lets it lock.
    const {lockedToCanvas, message} = await page.evaluate(() => ({
      lockedToCanvas: document.pointerLockElement === document.getElementById('canvas'),
      message: document.getElementById('message').textContent}));
    assert.ok(lockedToCanvas || /click/.test(message), `not locked, and the page says '${message}'`);
    if (!lockedToCanvas) {
      // The click the page asks for gets the lock, and the request goes.
      await page.mouse.click(200, 200);
      await waitInPage(page, lockedAndQuiet, 10000);
    }
    for (let x = 205; x <= 260; x += 5) await page.mouse.move(x, 200);
    const after = footprint(await runTo(page, 15));
    assert.ok(after.centreX < before.centreX - 40, `centre x ${before.centreX} -> ${after.centreX}`);
    assert.ok(Math.abs(after.centreY - before.centreY) < 15);
    // Headless Chromium gives Escape no unlocking meaning; the lock ended from the page stands in
    // for the user taking it back.
    await page.evaluate(() => document.exitPointerLock());
    await waitInPage(page, () => views.panel().mouseLook === 0, 10000);
    const yaw = await page.evaluate(() => views.camera().yaw);
    for (let x = 255; x >= 200; x -= 5) await page.mouse.move(x, 200);
    await runTo(page, 17);
    assert.equal(await page.evaluate(() => views.camera().yaw), yaw, 'the pointer still turned the view');
    assert.equal(await page.$eval('#message', (m) => m.textContent), '');
    assertQuiet(run);
    await run.browser.close();
  },

  // F4 asks first, as End does, and the frames go on; F4 again: the frames stop, the last picture
  // stays, the page says so, and nothing throws.
  async f4StopsTheFrames(context, {page, errors}) {
    await waitForFrames(page, 20);
    await press(page, 'F4');
    assert.equal(await page.$eval('#end-confirm', (p) => p.hidden), false, 'F4 did not ask');
    await waitForFrames(page, (await frameCount(page)) + 10);
    await press(page, 'F4');
    await expectNothingFor(1000, 'frames went on after F4', () => frameCount(page));
    await page.evaluate(() => window.scrollTo(0, 0));  // the question's focus scrolled to the panel
    const message = await page.$eval('#message', (element) => element.textContent);
    assert.match(message, /ended/);
    const shown = footprint(await shownCanvas(page));
    assert.ok(shown.coloured > 2000, `the canvas went blank: ${shown.coloured} coloured pixels`);
    assert.deepEqual(errors, []);
  },

  // The program's keys do not reach the browser; the rest keep their browser meaning.
  async keepsItsKeysFromTheBrowser(context, {page}) {
    await waitForFrames(page, 5);
    await page.evaluate(() => {
      window.prevented = {};
      window.addEventListener('keydown', (e) => { window.prevented[e.code] = e.defaultPrevented; });
    });
    const kept = ['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Insert',
                  'F8', 'F9', 'F10', 'F11', 'F4'];
    const passed = ['F5', 'F12', 'KeyA'];
    for (const key of [...passed, ...kept]) await press(page, key);
    const prevented = await page.evaluate(() => window.prevented);
    for (const key of kept) assert.equal(prevented[key], true, `${key} reached the browser`);
    for (const key of passed) assert.equal(prevented[key], false, `${key} was taken`);
  },

  // A browser without WebGL2 gets a sentence, not an empty canvas.
  async saysSoWithoutWebGL2({open, args}) {
    const run = await open({extraArgs: ['--disable-webgl2']});
    await waitInPage(run.page, () => document.getElementById('message').textContent !== '', 30000);
    const message = await run.page.$eval('#message', (element) => element.textContent);
    assert.match(message, /WebGL2/);
    assert.equal(await run.page.$eval('#canvas', (c) => getComputedStyle(c).display), 'none');
    await run.browser.close();
  },
};

await runCheck(checks);
