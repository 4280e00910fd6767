// The page as a class uses it, in Debian's Chromium, headless: on a phone (touch buttons, a drag,
// a layout that fits), the teaching panel (pause, one tick, reset, slow motion, the drive modes,
// the energy plot), the page's pace, a lost WebGL context, and loading (progress on a slow line, a
// missing file named, the page's weight, the pictures and the icon drawn in the page).
//
//   node class_page_test.mjs CHECK WEB_DIR TRACE ENERGY_AT_TICK NATIVE_DIR ICON_PROGRAM
//
// TRACE and ENERGY_AT_TICK are the native papercrowd-trace and papercrowd-energy-at-tick: the
// page's figures and plot must agree with them exactly. NATIVE_DIR holds the native build's
// pictures; ICON_PROGRAM is the native papercrowd-icon. Every page a check opens must leave its
// console free of errors and warnings.

import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import {runCheck, serve, openPage, assertQuiet, phone, waitForFrames, waitInPage, heldFrame,
        runTo, footprint, difference, press, shownCanvas, decodePng,
        expectNothingFor, nextFrame, pointOffTheBodies} from './browser.mjs';
const [tracePath, energyPath, nativeDir, iconProgram] = process.argv.slice(4);

// ---- The program's state through the page's functions, and the native tools' numbers.

const ticks = (page) => page.evaluate(() => views.panel().tick);

// Frames drawn, animation frames run and ticks, read at one moment.
const counts = (page) => page.evaluate(() => ({
  frames: window.probe.frames, callbacks: window.probe.callbacks,
  ticks: views.panel().tick}));

// Ticks and frames drawn, for the waits that nothing may happen in.
const ticksAndFrames = (page) => page.evaluate(() => ({
  ticks: views.panel().tick, frames: window.probe.frames}));

// Camera, drive modes and mouse look.
const controls = (page) => page.evaluate(() => ({
  camera: (({x, y, z, yaw, pitch}) => [x, y, z, yaw, pitch])(views.camera()),
  limb: views.panel().limbMode, torso: views.panel().torsoMode,
  look: views.panel().mouseLook}));

async function pause(page) {
  await page.click('#pause');
  await waitInPage(page, () => views.panel().paused === 1, 10000);
}

async function resume(page) {
  await page.click('#pause');
  await waitInPage(page, () => views.panel().paused === 0, 10000);
}

// Pauses the page and checks every record's angles and momenta against the native trace of
// the same number of ticks with the drives as at start; returns that tick.
async function assertSameAsTrace(page) {
  if (!(await page.evaluate(() => views.panel().paused))) await pause(page);
  const {tick, states} = await page.evaluate(() => ({
    tick: views.panel().tick,
    states: Array.from({length: 100}, (_, r) =>
        ((f) => [...f.angles, ...f.momenta])(views.figure(r)))}));
  const trace = execFileSync(tracePath, ['--ticks', String(tick)]).toString().trim().split('\n')
      .filter(line => !line.startsWith('#'));
  assert.equal(trace.length, 100);
  trace.forEach((line, record) => {
    const numbers = line.split(' ').map(Number);
    assert.equal(numbers[0], tick);
    assert.deepEqual(states[record], numbers.slice(2), `record ${record} at tick ${tick}`);
  });
  return tick;
}

// Sends a key or taps/clicks the button carrying its GLUT code.
const button = (key) => `#buttons button[data-key="${key}"]`;

// ---- Frame by frame: what a user sees.

const checks = {
  // Pause stops the ticks and the frames together; one tick steps exactly one; resumed, the
  // page reaches the same state as the native trace of the same ticks.
  async pauseStepAndResume(context, {page}) {
    await waitForFrames(page, 20);
    await pause(page);
    const paused = await counts(page);
    const still = await expectNothingFor(1000, 'ticks or frames went on while paused',
                                         () => ticksAndFrames(page));
    assert.equal(paused.ticks % 3, 0);
    for (let step = 1; step <= 3; ++step) {
      await page.click('#step');
      // The step's tick and the still that shows it.
      await waitInPage(page, (t, f) => views.panel().tick >= t && window.probe.frames >= f,
                       10000, paused.ticks + step, paused.frames + step);
      const now = await counts(page);
      assert.equal(now.ticks, paused.ticks + step, `step ${step} ran more than one tick`);
      // Each step shows its tick.
      assert.equal(now.frames, paused.frames + step, `frames after step ${step}`);
    }
    await resume(page);
    await waitForFrames(page, still.frames + 30);
    assert.ok((await assertSameAsTrace(page)) > paused.ticks + 60);
  },

  // Reset: the start-up frame again, drives and camera as at load, and from there the same ticks
  // as a page just loaded.
  async resetGivesTheStartUpFrame({open}) {
    const run = await open({holdAt: 1});
    const {page} = run;
    const startFrame = await heldFrame(page);
    const atLoad = await controls(page);
    await runTo(page, 30);
    await press(page, 'F8');
    await press(page, 'F10');
    await press(page, 'ArrowUp', 5);
    await press(page, 'ArrowLeft', 2);
    await runTo(page, 40);
    assert.notDeepEqual(await controls(page), atLoad);
    await page.click('#reset');
    const afterReset = await runTo(page, 41);
    assert.equal(difference(afterReset, startFrame, 0).differing, 0, 'not the start-up frame');
    assert.equal(await ticks(page), 0);
    assert.deepEqual(await controls(page), atLoad);
    await runTo(page, 80);
    await assertSameAsTrace(page);
    assertQuiet(run);
    await run.browser.close();
  },

  // The stills that show each step (and each key) while paused leave the frames alone: after a
  // reset, two steps and a key drawn as stills, the third step draws the frame that a page never
  // paused draws at tick 3.
  async stillsLeaveTheFramesAlone({open}) {
    const run = await open({holdAt: 2});
    const {page} = run;
    const neverPaused = await heldFrame(page);
    await page.evaluate(() => {
      const probe = window.probe;
      probe.holdAt = 0;
      probe.held.splice(0).forEach((callback) => window.requestAnimationFrame(callback));
    });
    await waitForFrames(page, 10);
    await pause(page);
    // Each action's frame is waited for before the next action: the count is read before the
    // click, since the frame may be drawn before the click's promise settles, or after.
    for (const action of ['reset', 'step', 'F9', 'step']) {
      const frames = (await counts(page)).frames;
      if (action === 'F9') await press(page, action);
      else await page.click(`#${action}`);
      await waitForFrames(page, frames + 1);
    }
    await page.evaluate(() => { window.probe.readNext = true; });
    await page.click('#step');
    const third = await heldFrame(page);
    assert.equal(await ticks(page), 3);
    assert.equal(difference(third, neverPaused, 0).differing, 0, 'the stills moved the frames on');
    assertQuiet(run);
    await run.browser.close();
  },

  // Unpaused at full speed, every animation frame runs three ticks and draws one frame, as the
  // desktop draws every third tick; at half and quarter speed, the same frames over two and four
  // animation frames, and still the same ticks; at twice and four times the speed, every
  // animation frame runs six and twelve ticks and draws one frame. Counted over 30 drawn frames
  // at each speed, however long they take.
  async paceThreeTicksAFrame(context, {page}) {
    await waitForFrames(page, 30);
    for (const [label, ticksPerFrame, callbacksPerFrame] of
         [['Full', 3, 1], ['½', 3, 2], ['¼', 3, 4], ['2×', 6, 1], ['4×', 12, 1]]) {
      await page.$$eval('#speeds button', (buttons, name) =>
          buttons.find((b) => b.textContent.startsWith(name)).click(), label);
      const a = await counts(page);
      await waitForFrames(page, a.frames + 30);
      const b = await counts(page);
      const callbacks = b.callbacks - a.callbacks, frames = b.frames - a.frames;
      console.log(`${label} speed: ${callbacks} animation frames, ${frames} drawn, ` +
                  `${b.ticks - a.ticks} ticks`);
      assert.equal(b.ticks - a.ticks, ticksPerFrame * frames, `${label}: ticks a drawn frame`);
      assert.ok(Math.abs(frames * callbacksPerFrame - callbacks) <= callbacksPerFrame,
                `${label}: ${frames} frames drawn in ${callbacks} animation frames`);
    }
    await assertSameAsTrace(page);
  },

  // The page's own time a frame, as scripts/measure-web.sh reads it: summed over the frames drawn
  // (at half speed too, where the animation frames between draw nothing), every part taken, and
  // the parts no more than the whole. Over 20 frames drawn and two redraws of the panel.
  async frameCostSplitsTheDrawnFrames(context, {page}) {
    await waitForFrames(page, 10);
    await page.click('#speeds button[data-slow="2"]');
    const read = () => page.evaluate(() => ({frames: window.probe.frames,
        sums: (({frames, panelShown, ticksMs, drawingMs, panelMs, totalMs}) =>
          [frames, panelShown, ticksMs, drawingMs, panelMs, totalMs])(views.frameCost())}));
    const a = await read();
    await waitInPage(page, (frames, redraws) => window.probe.frames >= frames &&
                               views.frameCost().panelShown >= redraws,
                     60000, a.frames + 20, a.sums[1] + 2);
    const b = await read();
    const [frames, , ticks, drawing, panel, total] = b.sums.map((x, k) => x - a.sums[k]);
    console.log(`${frames} frames: ticks ${ticks} ms, drawing ${drawing}, panel ${panel}, ` +
                `all ${total}`);
    assert.equal(frames, b.frames - a.frames, 'the frames drawn');
    for (const [part, ms] of Object.entries({ticks, drawing, panel}))
      assert.ok(ms > 0, `${part}: ${ms} ms`);
    assert.ok(ticks + drawing + panel <= total + 1e-6, 'the parts no more than the whole');
  },

  // The mode display follows F8 to F11, from the keyboard and the buttons, paused or not.
  async modeDisplayFollowsTheKeys(context, {page}) {
    await waitForFrames(page, 5);
    const shown = () => page.evaluate(() => [document.getElementById('limb-mode').textContent,
                                             document.getElementById('torso-mode').textContent]);
    const steps = [
      ['start', /lower-right half .*10 to 18/, /not driven/],
      ['F8', /upper-left half .*0 to 9/, /not driven/],
      ['F10', /upper-left half .*0 to 9/, /one way/],
      ['F11', /upper-left half .*0 to 9/, /other way/],
      ['F9', /lower-right half .*10 to 18/, /not driven/],
      ['pause'],
      ['button 11', /lower-right half .*10 to 18/, /other way/],
      ['F8', /upper-left half .*0 to 9/, /not driven/],
      ['button 10', /upper-left half .*0 to 9/, /one way/],
      ['button 9', /lower-right half .*10 to 18/, /not driven/],
    ];
    for (const [action, limb, torso] of steps) {
      if (action === 'pause') { await pause(page); continue; }
      if (action.startsWith('button')) await page.click(button(action.split(' ')[1]));
      else if (action !== 'start') await press(page, action);
      const [limbText, torsoText] = await shown();
      assert.match(limbText, limb, `limbs after ${action}`);
      assert.match(torsoText, torso, `torso after ${action}`);
    }
  },

  // The plot's latest values for the record chosen are the energy function's at that tick, as
  // the native build computes it: record 0 unless chosen, then record 37 (row 3, column 7).
  async energyPlotIsTheEnergyFunction(context, {page}) {
    await waitForFrames(page, 20);
    for (const record of [0, 37]) {
      if (record !== 0) {
        await page.select('#row', '3');
        await page.select('#column', '7');
        await resume(page);
        await waitInPage(page, () => window.energyPlot.tick > views.panel().tick - 3 &&
                                     views.panel().energyCount > 30, 20000);
      }
      await pause(page);
      const plotted = await page.evaluate(() => ({...window.energyPlot}));
      assert.equal(plotted.record, record);
      assert.equal(plotted.tick, await ticks(page));
      const [kinetic, potential, total] = execFileSync(
          energyPath, [String(plotted.tick), String(record)]).toString().trim().split(' ').map(Number);
      assert.deepEqual([plotted.kinetic, plotted.potential, plotted.total], [kinetic, potential, total],
                       `record ${record} at tick ${plotted.tick}`);
      // The line under the plot says the same, kinetic and potential in their series' colours.
      const line = await page.$eval('#energy-values', (e) => [e.textContent,
          ...['.kinetic', '.potential'].map((c) => e.querySelector(c)?.textContent)]);
      const fixed = (x) => x.toFixed(2);
      assert.deepEqual(line, [`at tick ${plotted.tick}: kinetic ${fixed(kinetic)}, potential ` +
                              `${fixed(potential)}, total ${fixed(total)} J`,
                              `kinetic ${fixed(kinetic)}`, `potential ${fixed(potential)}`]);
    }
  },

  // A lost context: the page says so, frames and ticks stop; given back, the picture comes back
  // with its pictures and the crowd goes on with the same ticks.
  async lostContextComesBack(context, {page}) {
    await waitForFrames(page, 20);
    const before = footprint(await shownCanvas(page));
    await page.evaluate(() => {
      window.loseContext = document.getElementById('canvas').getContext('webgl2')
                               .getExtension('WEBGL_lose_context');
      window.loseContext.loseContext();
    });
    await waitInPage(page, () => views.panel().contextLost === 1, 10000);
    assert.match(await page.$eval('#message', (m) => m.textContent), /graphics/);
    const still = await expectNothingFor(1000, 'ticks or frames went on without a context',
                                         () => ticksAndFrames(page));
    await page.evaluate(() => window.loseContext.restoreContext());
    await waitForFrames(page, still.frames + 20, 20000);
    assert.equal(await page.$eval('#message', (m) => m.textContent), '');
    const after = footprint(await shownCanvas(page));
    assert.ok(after.coloured > 0.7 * before.coloured && after.coloured < 1.3 * before.coloured,
              `coloured pixels ${before.coloured} before the loss, ${after.coloured} after`);
    await assertSameAsTrace(page);
  },

  // ---- On a phone.

  // At 390 x 844 and 360 x 740 nothing overflows sideways, the canvas fills the width with a
  // drawing buffer of its shown size at the phone's pixel ratio, and the buttons are at least 44
  // pixels tall; on a wide screen the crowd stands beside the plot and the panel.
  async fitsPhonesAndWideScreens({open}) {
    const layout = () => ({
      viewport: document.querySelector('meta[name="viewport"]')?.content || '',
      overflow: document.documentElement.scrollWidth - document.documentElement.clientWidth,
      canvas: ['width', 'height', 'clientWidth', 'clientHeight'].map(
          (side) => document.getElementById('canvas')[side]),
      lowestButton: Math.min(...Array.from(document.querySelectorAll('button'))
                    .filter((b) => b.checkVisibility()).map((b) => b.getBoundingClientRect().height)),
      boxes: ['view', 'panel', 'energy'].map((id) => {
        const r = document.getElementById(id).getBoundingClientRect();
        return {left: r.left, right: r.right, top: r.top};
      })});
    for (const viewport of [phone, {...phone, width: 360, height: 740},
                            {width: 1280, height: 900}]) {
      const run = await open({viewport});
      await waitForFrames(run.page, 3);
      const seen = await run.page.evaluate(layout);
      const name = `${viewport.width} x ${viewport.height}`;
      assert.match(seen.viewport, /width=device-width/);
      assert.ok(seen.overflow <= 0, `${name}: overflows sideways by ${seen.overflow} px`);
      const [width, height, shownWidth, shownHeight] = seen.canvas;
      const ratio = viewport.deviceScaleFactor || 1;
      assert.deepEqual([width, height, shownHeight], [shownWidth * ratio, shownWidth * ratio, shownWidth],
                       `${name}: canvas ${seen.canvas}`);
      assert.ok(seen.lowestButton >= 44, `${name}: a button ${seen.lowestButton} px tall`);
      if (viewport.width < 400) {
        assert.ok(shownWidth < 400 && shownWidth >= viewport.width - 40,
                  `${name}: canvas shown ${shownWidth} px wide`);
      } else {
        const [view, panel, energy] = seen.boxes;
        assert.ok(view.right <= panel.left && view.right <= energy.left &&
                  Math.abs(view.top - energy.top) < 2 && energy.top < panel.top,
                  `${name}: not side by side: ${JSON.stringify(seen.boxes)}`);
      }
      assertQuiet(run);
      await run.browser.close();
    }
  },

  // Forty taps on "fly forward" bring the near figures out of the fog, as forty Up presses do;
  // a finger dragged right turns the view right and one dragged down tilts it down, as mouse look
  // does.
  async touchFliesAndLooks({open}) {
    const run = await open({viewport: phone, holdAt: 20});
    const {page} = run;
    // The middle of the picture, whatever its size on the phone.
    const middle = (picture) => footprint(picture, picture.width / 2, picture.height / 2,
                                          0.3 * picture.width);
    const before = middle(await heldFrame(page));
    for (let i = 0; i < 40; ++i) await page.tap(button(101));
    const flown = middle(await runTo(page, 23));
    assert.ok(Math.abs((await controls(page)).camera[2] - (100 - 40)) < 1e-6,
              `camera at ${(await controls(page)).camera[2]} after forty taps`);
    assert.ok(flown.meanSaturation > 1.5 * before.meanSaturation,
              `saturation ${before.meanSaturation} -> ${flown.meanSaturation}`);
    // Back at the start, where the whole crowd is in view, to look around.
    await page.tap('#reset');

    // Each swipe starts near the middle, but off the figures' bodies: a drag from a body pulls it.
    const offTheBodies = () => pointOffTheBodies(page);
    let box = null;
    const dragBy = async (dx, dy) => {
      box = await offTheBodies();
      await page.touchscreen.touchStart(box.x, box.y);
      for (let i = 1; i <= 10; ++i) await page.touchscreen.touchMove(box.x + dx * i / 10, box.y + dy * i / 10);
      await page.touchscreen.touchEnd();
    };
    const unturned = await runTo(page, 25);
    const perPixel = unturned.width / 400;  // the picture's pixels per pixel of the program's 400
    const yaw = (await controls(page)).camera[3];
    // A finger drawn across the whole picture turns the view 0.8 rad: a 100 px swipe on the phone
    // turns it about 12 degrees, and the ball stays in the picture.
    await dragBy(100, 0);
    const turned = footprint(await runTo(page, 27));
    const turn = yaw - (await controls(page)).camera[3];
    assert.ok(Math.abs(turn - 0.8 * 100 * box.scale / 400) < 0.01, `turned ${turn} rad`);
    assert.ok(turned.centreX < footprint(unturned).centreX - 30 * perPixel,
              `centre x ${footprint(unturned).centreX} -> ${turned.centreX}`);
    assert.ok(turned.coloured > 0.85 * footprint(unturned).coloured,
              `the swipe pushed the ball out: ${footprint(unturned).coloured} -> ${turned.coloured} pixels`);
    await dragBy(0, 100);
    const tilted = footprint(await runTo(page, 29));
    assert.ok(tilted.centreY < turned.centreY - 20 * perPixel, `centre y ${turned.centreY} -> ${tilted.centreY}`);
    assertQuiet(run);
    await run.browser.close();
  },

  // Two fingers pinched apart fly the eye towards the ball without turning it; pinched again and
  // again, the eye stops outside the figures, and pinched together it stops where it started, the
  // crowd in the picture all the while. "Recentre view" brings back the start's view, and the run
  // goes on.
  async pinchZoomsAndRecentreComesBack({open}) {
    const run = await open({viewport: phone});
    const {page} = run;
    await waitForFrames(page, 5);
    const session = await page.target().createCDPSession();
    const box = await page.$eval('#canvas', (c) => {
      c.scrollIntoView({block: 'center'});
      const r = c.getBoundingClientRect();
      return {x: r.x + r.width / 2, y: r.y + r.height / 2, width: r.width};
    });
    // Two fingers on a line through the middle, from `from` to `to` px apart.
    const pinch = async (from, to) => {
      const points = (gap) => [{x: box.x - gap / 2, y: box.y, id: 1}, {x: box.x + gap / 2, y: box.y, id: 2}];
      await session.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: points(from)});
      for (let i = 1; i <= 8; ++i)
        await session.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: points(from + (to - from) * i / 8)});
      await session.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
    };
    const eye = async () => {
      const [x, y, z, yaw, pitch] = (await controls(page)).camera;
      return {distance: Math.hypot(x, y, z), yaw, pitch};
    };
    const start = await eye();
    assert.ok(Math.abs(start.distance - 100) < 1e-9);
    await pinch(40, 0.6 * box.width);
    const nearer = await eye();
    assert.ok(nearer.distance < 90, `pinched apart, the eye is ${nearer.distance} from the centre`);
    assert.deepEqual([nearer.yaw, nearer.pitch], [start.yaw, start.pitch], 'the pinch turned the view');
    const seen = async () => footprint(await nextFrame(page)).coloured;
    for (let i = 0; i < 6; ++i) await pinch(20, 0.9 * box.width);
    const nearest = await eye();
    assert.ok(nearest.distance >= 50 - 1e-9 && nearest.distance < 55,
              `pinched on, the eye is ${nearest.distance} from the centre`);
    assert.ok(await seen() > 2000, 'an empty picture, pinched in');
    for (let i = 0; i < 8; ++i) await pinch(0.9 * box.width, 20);
    const farthest = await eye();
    assert.ok(farthest.distance <= 100 + 1e-9 && farthest.distance > 95,
              `pinched together, the eye is ${farthest.distance} from the centre`);
    assert.ok(await seen() > 2000, 'an empty picture, pinched out');

    // Turned and flown, then recentred: the start's view, the ticks going on from where they were.
    await press(page, 'ArrowUp', 5);
    await page.mouse.move(box.x, box.y);
    await page.mouse.down();
    await page.mouse.move(box.x + 60, box.y + 30);
    await page.mouse.up();
    const before = await counts(page);
    await page.tap('#recentre');
    assert.deepEqual((await controls(page)).camera, [0, 0, 100, start.yaw, 0]);
    assert.ok(Math.abs(start.yaw - Math.PI) < 1e-6);
    assert.ok((await counts(page)).ticks >= before.ticks, 'recentring restarted the run');
    await waitInPage(page, (t) => views.panel().tick > t + 10, 30000, before.ticks);
    assertQuiet(run);
    await run.browser.close();
  },

  // Tapped on a phone, F8 and F10 switch the drives: the figures then move otherwise than the
  // native trace with the drives as at start.
  async driveButtonsOnAPhone({open}) {
    for (const [key, limb, torso] of [[8, 1, 0], [10, 0, -1]]) {
      const run = await open({viewport: phone});
      await waitForFrames(run.page, 5);
      await run.page.tap(button(key));
      const seen = await controls(run.page);
      assert.deepEqual([seen.limb, seen.torso], [limb, torso], `after the F${key} button`);
      await waitForFrames(run.page, 40);
      await assert.rejects(assertSameAsTrace(run.page), /record/, `F${key} changed nothing`);
      assertQuiet(run);
      await run.browser.close();
    }
  },

  // Each button delivers its key: clicked with a mouse, it leaves the camera, the drives and
  // mouse look as the key does from the same start (the page paused, reset in between).
  async buttonsSendTheirKeys(context, {page}) {
    await waitForFrames(page, 5);
    await pause(page);
    const table = [[101, 'ArrowUp'], [103, 'ArrowDown'], [100, 'ArrowLeft'], [102, 'ArrowRight'],
                   [8, 'F8'], [9, 'F9'], [10, 'F10'], [11, 'F11'], [108, 'Insert']];
    const untouched = await controls(page);
    for (const [key, name] of table) {
      await page.click('#reset');
      if (name === 'F9') await press(page, 'F8');  // F9 only shows from F8's modes
      await press(page, name);
      const byKey = await controls(page);
      await page.click('#reset');
      if (name === 'F9') await press(page, 'F8');
      await page.click(button(key));
      const byButton = await controls(page);
      assert.deepEqual(byButton, byKey, `the button for ${name}`);
      if (name !== 'F9') assert.notDeepEqual(byButton, untouched, `${name} did nothing`);
    }
    // Held, a button repeats as a held key does, and stops when let go.
    await page.click('#reset');
    await page.$eval(button(101), (b) => b.scrollIntoView({block: 'center'}));  // the panel lies below
    const forward = await (await page.$(button(101))).boundingBox();
    await page.mouse.move(forward.x + forward.width / 2, forward.y + forward.height / 2);
    await page.mouse.down();
    await waitInPage(page, () => views.camera().z <= 90, 30000);  // ten units flown
    await page.mouse.up();
    await expectNothingFor(300, 'went on after being let go',
                           async () => (await controls(page)).camera[2]);
    // End last, confirmed: the program ends.
    await page.click('#end');
    await page.click('#end-yes');
    await waitInPage(page, () => /ended/.test(document.getElementById('message').textContent), 10000);
  },

  // ---- Loading.

  // On a 1.6 Mbit/s line the page counts the bytes of the total before the first frame.
  async throttledLoadShowsProgress({open}) {
    // Every text the progress line shows, with when it appeared.
    const recordProgress = () => {
      window.progressSeen = [];
      document.addEventListener('DOMContentLoaded', () => {
        const line = document.getElementById('progress');
        const note = () => window.progressSeen.push({text: line.textContent, at: performance.now()});
        note();
        new MutationObserver(note).observe(line, {childList: true, characterData: true, subtree: true});
      });
    };
    const run = await open({bitsPerSecond: 1.6e6, setUp: recordProgress});
    const {page} = run;
    await waitForFrames(page, 1, 120000);
    const {seen, firstFrameAt} = await page.evaluate(() => ({
      seen: window.progressSeen, firstFrameAt: window.probe.firstFrameAt}));
    console.log(`throttled to 1.6 Mbit/s: first frame after ${(firstFrameAt / 1000).toFixed(2)} s`);
    const partial = seen.filter(({text, at}) => {
      const m = text.match(/^Loading: (\d+) KB of (\d+) KB$/);
      return m && Number(m[1]) < Number(m[2]) && at < firstFrameAt;
    });
    assert.ok(partial.length >= 3, `progress of the total before the first frame ${partial.length} ` +
              `times; the line showed: ${seen.slice(0, 3).concat(seen.slice(-3)).map((s) => s.text)}`);
    assertQuiet(run);
    await run.browser.close();
  },

  // Without its script on the server, the page names the file instead of staying blank.
  async missingScriptIsNamed() {
    const served = await serve(path.resolve(process.argv[3]), {missing: ['papercrowd.js']});
    const run = await openPage(served.url);
    await waitInPage(run.page, () => document.getElementById('message').textContent !== '', 30000);
    const message = await run.page.$eval('#message', (m) => m.textContent);
    assert.match(message, /could not load papercrowd\.js: the server answered 404/);
    assert.equal(await run.page.evaluate(() => window.probe.frames), 0);
    // The browser itself reports the failed request; nothing else may appear.
    assertQuiet(run, [/status of 404/]);
    await run.browser.close();
    served.server.close();
  },

  // Everything the page fetches comes to at most 400 KB, its service worker and what that keeps
  // included; no pictures and no /favicon.ico. (The worker fetches the shell again for its cache:
  // each file is counted once.)
  async pageWeighsAtMost400KB({served}, {page}) {
    await waitForFrames(page, 10);
    await waitInPage(page, () => navigator.serviceWorker.controller !== null, 30000);
    const firstFrameAt = await page.evaluate(() => window.probe.firstFrameAt);
    const fetched = new Map(served.requests.map(({name, status}) => {
      assert.equal(status, 200, `${name} answered ${status}`);
      return [name, fs.statSync(path.join(path.resolve(process.argv[3]),
                                          name === '/' ? 'index.html' : name)).size];
    }));
    const total = Array.from(fetched.values()).reduce((sum, size) => sum + size, 0);
    console.log(`fetched ${JSON.stringify(Array.from(fetched))}: ${total} bytes; first frame after ` +
                `${(firstFrameAt / 1000).toFixed(2)} s on loopback`);
    assert.deepEqual(Array.from(fetched.keys()).sort(),
                     ['/', '/icon.svg', '/manifest.webmanifest', '/papercrowd.js', '/sw.js']);
    assert.ok(total <= 400 * 1024, `${total} bytes`);
  },

  // Served over http, the page is installable (Chromium finds nothing missing), and once it has
  // run, it opens again with the network gone and the server stopped: the same crowd, from the
  // service worker's cache, a share link too.
  async installsAndOpensOffline({served}, {page}) {
    await waitForFrames(page, 10);
    await waitInPage(page, () => navigator.serviceWorker.controller !== null, 30000);
    const session = await page.target().createCDPSession();
    await waitInPage(page, () => document.querySelector('link[rel="manifest"]') !== null, 10000);
    const {installabilityErrors} = await session.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    await page.setOfflineMode(true);
    served.server.closeAllConnections();
    served.server.close();
    await page.goto(`${served.url}?gravity=1.62&paused=0`);
    await waitForFrames(page, 30);
    assert.equal(await page.evaluate(() => views.lab().gravity), 1.62);
    assert.equal(await page.$eval('#message', (m) => m.textContent), '');
  },

  // The fourteen pictures the page drew into its file system are the native build's, byte for
  // byte.
  async picturesAreTheNativeOnes(context, {page}) {
    await waitForFrames(page, 3);
    const names = fs.readdirSync(nativeDir).filter((name) => name.endsWith('.tga')).sort();
    assert.equal(names.length, 14);
    const inPage = await page.evaluate(async (files) => {
      const hashes = {};
      for (const name of files) {
        const digest = await crypto.subtle.digest('SHA-256', FS.readFile(name));
        hashes[name] = Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, '0')).join('');
      }
      return hashes;
    }, names);
    for (const name of names) {
      const native = crypto.createHash('sha256').update(fs.readFileSync(path.join(nativeDir, name)));
      assert.equal(inPage[name], native.digest('hex'), `${name} differs from the native build's`);
    }
  },

  // The page's icon is the one our generator draws (the native papercrowd-icon's at 32 pixels)
  // and nothing asks for /favicon.ico.
  async iconIsTheGenerators({served}, {page}) {
    await waitForFrames(page, 3);
    const href = await page.$eval('#icon', (link) => link.href);
    assert.match(href, /^data:image\/png;base64,/);
    const shown = decodePng(Buffer.from(href.split(',')[1], 'base64'));
    const nativeFile = path.resolve('icon-32.png');
    execFileSync(iconProgram, [nativeFile, '32']);
    const native = decodePng(fs.readFileSync(nativeFile));
    assert.deepEqual([shown.width, shown.height], [32, 32]);
    let opaque = 0;
    for (let i = 0; i < 32 * 32; ++i) {
      assert.equal(shown.alpha[i] === 0, native.alpha[i] === 0, `pixel ${i}: transparency`);
      if (native.alpha[i] !== 255) continue;
      ++opaque;
      assert.deepEqual(Array.from(shown.rgb.subarray(3 * i, 3 * i + 3)),
                       Array.from(native.rgb.subarray(3 * i, 3 * i + 3)), `pixel ${i}`);
    }
    assert.ok(opaque > 200, `only ${opaque} opaque pixels`);
    assert.ok(!served.requests.some(({name}) => name === '/favicon.ico'));
  },
};

await runCheck(checks);
