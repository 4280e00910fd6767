// The page in a classroom, in Debian's Chromium, headless: taps that are taps, an End that asks
// and a reset that undoes it, a plot that shows a change, the plotted figure marked in the crowd,
// five screens from a phone to a projector with axe-core finding nothing, the keys a lecturer
// needs, and the physics page as HTML.
//
//   node classroom_test.mjs CHECK WEB_DIR
//
// Every page a check opens must leave its console free of errors and warnings.

import assert from 'node:assert/strict';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {runCheck, assertQuiet, phone, waitForFrames, waitInPage, heldFrame, runTo, footprint,
        press, expectNothingFor, stepBy, markPixels, recordPlotText, pointOffTheBodies}
        from './browser.mjs';

const axePath = path.join(path.dirname(fileURLToPath(import.meta.url)), 'node_modules', 'axe-core',
                          'axe.min.js');
const button = (key) => `#buttons button[data-key="${key}"]`;

// Camera, drive modes, mouse look and whether the program has ended.
const controls = (page) => page.evaluate(() => ({
  camera: (({x, y, z, yaw, pitch}) => [x, y, z, yaw, pitch])(views.camera()),
  limb: views.panel().limbMode, torso: views.panel().torsoMode,
  look: views.panel().mouseLook, ended: views.panel().ended}));

const said = (page) => page.$eval('#announce', (p) => p.textContent);

// Waits until a swipe's fling has run out: the page has not scrolled for ten animation frames in a
// row. A finger put down while the page still glides lands on whatever glides under it.
const scrollSettled = (page) => page.evaluate(() => new Promise((resolve) => {
  let last = window.scrollY, still = 0;
  const look = () => {
    still = window.scrollY === last ? still + 1 : 0;
    last = window.scrollY;
    if (still >= 10) resolve(); else requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
}));

// The screens a class meets: phones both ways up, a tablet, a laptop and a projector.
const screens = [
  ['phone', phone],
  ['landscape phone', {...phone, width: 844, height: 390}],
  ['tablet', {width: 768, height: 1024, deviceScaleFactor: 2, isMobile: true, hasTouch: true}],
  ['laptop', {width: 1280, height: 800}],
  ['projector', {width: 1920, height: 1080}],
];

// The mark's orange pixels, their centre as a fraction of the picture's width and height.
function orange(picture) {
  const mark = markPixels(picture);
  return {count: mark.count, x: mark.x / picture.width, y: mark.y / picture.height};
}

const checks = {
  // On a phone, a swipe that starts on a button scrolls the page and presses nothing; a long
  // press on mouse look toggles it once, when let go; End asks first, and reset starts the ended program again.
  async swipesPressNothingAndEndAsksFirst({open}) {
    const run = await open({viewport: phone});
    const {page} = run;
    await waitForFrames(page, 5);
    const before = await controls(page);
    await page.evaluate(() => {
      const send = Module._papercrowd_key;
      window.keysSent = [];
      Module._papercrowd_key = (key) => { window.keysSent.push(key); send(key); };
      // When the page learnt that the finger went down, and that it moved off (a scroll's
      // cancel, a lift, a leave: what ends a fly button's hold).
      window.swipe = null;
      document.addEventListener('pointerdown', () => {
        window.swipe = {down: performance.now(), over: null};
      }, true);
      const over = () => {
        if (window.swipe && window.swipe.over === null) window.swipe.over = performance.now();
      };
      for (const type of ['pointercancel', 'pointerup', 'pointerleave']) {
        document.addEventListener(type, over, true);
      }
    });
    for (const selector of ['#end', button(8), button(10), button(101), button(108)]) {
      // A machine busy enough to hand the page the finger's move half a second late turns the
      // swipe into a held fly button for the page, which rightly flies: swipe again then.
      for (let attempt = 1; ; ++attempt) {
        const at = await page.$eval(selector, (b) => {
          b.scrollIntoView({block: 'center'});
          const r = b.getBoundingClientRect();
          return {x: r.x + r.width / 2, y: r.y + r.height / 2, scrolled: window.scrollY};
        });
        await page.touchscreen.touchStart(at.x, at.y);
        for (let i = 1; i <= 10; ++i) await page.touchscreen.touchMove(at.x, at.y - 25 * i);
        await page.touchscreen.touchEnd();
        await waitInPage(page, (y) => window.scrollY !== y, 10000, at.scrolled);
        await scrollSettled(page);
        const held = await page.evaluate(() => window.swipe.over - window.swipe.down >= 500);
        if (!held || !(await page.$eval(selector, (b) => b.hasAttribute('data-repeat')))) break;
        assert.ok(attempt < 5, `${selector}: every swipe reached the page as a held finger`);
        await page.evaluate(() => { window.keysSent = []; });
      }
    }
    assert.deepEqual(await page.evaluate(() => window.keysSent), [], 'a swipe pressed a button');
    assert.deepEqual(await controls(page), before);
    assert.equal(await page.$eval('#end-confirm', (p) => p.hidden), true, 'a swipe opened End');

    // A long press on mouse look: one toggle.
    const look = await page.$eval(button(108), (b) => {
      b.scrollIntoView({block: 'center'});
      const r = b.getBoundingClientRect();
      return {x: r.x + r.width / 2, y: r.y + r.height / 2};
    });
    await page.touchscreen.touchStart(look.x, look.y);
    // The press itself, held as a finger holds it: nothing acts meanwhile.
    await expectNothingFor(1500, 'mouse look acted while held',
                           () => page.evaluate(() => window.keysSent));
    assert.deepEqual(await page.evaluate(() => window.keysSent), [], 'mouse look acted while held');
    await page.touchscreen.touchEnd();
    await waitInPage(page, () => window.keysSent.length > 0, 10000);
    assert.deepEqual(await page.evaluate(() => window.keysSent), [108]);
    await page.tap(button(108));

    // End asks; "Keep it running" keeps it running; "End it" ends it, and says so.
    await page.tap('#end');
    assert.equal(await page.$eval('#end-confirm', (p) => p.hidden), false);
    await page.tap('#end-no');
    assert.equal((await controls(page)).ended, 0);
    await page.tap('#end');
    await page.tap('#end-yes');
    await waitInPage(page, () => views.panel().ended === 1, 10000);
    assert.match(await page.$eval('#message', (m) => m.textContent), /ended.*Reset/);
    assert.match(await said(page), /ended/);
    const endedAt = await page.evaluate(() => window.probe.frames);
    // Reset starts it again without a reload: frames from tick 0 on.
    await page.tap('#reset');
    await waitForFrames(page, endedAt + 10);
    const after = await controls(page);
    assert.equal(after.ended, 0);
    assert.deepEqual(after.camera, before.camera);
    assert.ok(await page.evaluate(() => views.panel().tick < 100));
    assert.equal(await page.$eval('#message', (m) => m.textContent), '');
    assertQuiet(run);
    await run.browser.close();
  },

  // The torso-drive lesson on one plot: 3000 ticks undriven, then the torso driven for 27000.
  // The window grows with the run (the first 3000 ticks fill it) up to 10 minutes of simulated
  // time, and then holds both; the switch is marked where it happened; the y axis never narrows
  // and always holds every value shown; a shorter window keeps it too; the summary says how the
  // total went, and by how much it changed in the 10 s after the switch.
  async plotHoldsTheLessonOnOneScreen({open}) {
    const run = await open({viewport: {width: 1280, height: 800}});
    const {page} = run;
    await waitForFrames(page, 3);
    await page.click('#pause');
    await page.click('#reset');
    const plotted = () => page.evaluate(() => {
      const p = window.energyPlot;
      let least = Infinity, most = -Infinity;
      // The columns drawn, laid out again as drawn (the page is paused).
      const laid = views.plot(p.windowTicks, p.columns);
      for (let s = 0; s < laid.seriesCount; ++s) {
        const lows = laid.lowest[s] / 8;
        const highs = laid.highest[s] / 8;
        for (let c = 0; c < laid.columns; ++c) {
          const lo = Module.HEAPF64[lows + c], hi = Module.HEAPF64[highs + c];
          if (isNaN(lo)) continue;
          least = Math.min(least, lo);
          most = Math.max(most, hi);
        }
      }
      return {...p, least, most, summary: document.getElementById('plot-summary').textContent};
    });
    const ranges = [];
    for (const ticks of [500, 1000, 1500]) {
      await stepBy(page, ticks);
      ranges.push(await plotted());
    }
    const before = ranges[ranges.length - 1];
    assert.equal(before.tick, 3000);
    assert.equal(before.firstTick, 1, 'the plot lost its first ticks');
    assert.equal(before.windowTicks, 3000, 'the window is not the run so far');

    await page.click(button(11));
    for (const ticks of [1000, 6000, 20000]) {
      await stepBy(page, ticks);
      ranges.push(await plotted());
    }
    const after = ranges[ranges.length - 1];
    assert.equal(after.tick, 30000);
    assert.equal(after.windowTicks, Math.floor(600 / 0.021 + 0.5), 'not 10 minutes at 0.021 s a tick');
    assert.equal(after.firstTick, 30000 - after.windowTicks + 1);
    assert.ok(after.firstTick < 3000, 'the switch left the window');
    assert.deepEqual(after.switches.map((s) => s.tick), [3001]);
    assert.match(after.switches[0].words, /torso other way/);
    for (let k = 0; k < ranges.length; ++k) {
      const r = ranges[k];
      assert.ok(r.low <= r.least && r.most <= r.high, `values outside the axis: ${JSON.stringify(r)}`);
      if (k > 0) {
        assert.ok(r.low <= ranges[k - 1].low && r.high >= ranges[k - 1].high,
                  `the axis narrowed: ${ranges[k - 1].low}..${ranges[k - 1].high} -> ${r.low}..${r.high}`);
      }
    }
    assert.match(after.summary, /total energy (rose|fell) from -?\d+\.\d J to -?\d+\.\d J; the drives switched once/);
    // Tick 3000 is at 63 s; 10 s later is 476 ticks on.
    const total = (tick) => page.evaluate((age) => ((s) => s.kinetic + s.potential)(views.sample(age)), 30000 - tick);
    const jump = (await total(3476)) - (await total(3000));
    const said = after.summary.match(/Limbs lower-right, torso other way at 63\.0 s: total ([+−])(\d+\.\d) J over the next 10 s\./);
    assert.ok(said, `the switch is not in the summary: ${after.summary}`);
    assert.equal(Number(said[2]) * (said[1] === '−' ? -1 : 1), Number(jump.toFixed(1)));
    // One minute shown: the same axis, the last 2857 ticks.
    await page.select('#window', '60');
    const minute = await plotted();
    assert.equal(minute.windowTicks, 2857);
    assert.equal(minute.firstTick, 30000 - 2857 + 1);
    assert.deepEqual([minute.low, minute.high], [after.low, after.high]);
    assertQuiet(run);
    await run.browser.close();
  },

  // The plot reads at a glance: its first 2 s fill the width; ten switches, eight of them a second
  // apart, leave marks whose words never overlap (close ones counted as "N switches"); the
  // legend sits above the data; every label on the axes lies inside the plot, with its unit; a
  // 1-minute window that the history cannot hold at a step of 0.001 s says what it holds.
  async plotReadsAtAGlance({open}) {
    const run = await open({viewport: {width: 1280, height: 800}});
    const {page} = run;
    await recordPlotText(page);
    await waitForFrames(page, 3);
    await page.click('#pause');
    await page.click('#reset');
    await stepBy(page, 100);
    assert.equal(await page.evaluate(() => window.energyPlot.windowTicks), 100, 'the first 2 s do not fill the plot');
    for (let i = 0; i < 8; ++i) {
      await press(page, i % 2 ? 'F9' : 'F8');
      await stepBy(page, 48);
    }
    for (const key of ['F10', 'F11']) {
      await press(page, key);
      await stepBy(page, 1500);
    }
    await page.evaluate(() => { window.plotText = []; });
    await stepBy(page, 1);
    const p = await page.evaluate(() => window.energyPlot);
    assert.equal(p.switches.length, 10);
    assert.equal(p.switchLabels.reduce((n, l) => n + l.count, 0), 10, 'a switch left unlabelled');
    for (const [i, a] of p.switchLabels.entries()) {
      assert.ok(a.x >= p.frame.left - 1 && a.x + a.width <= p.frame.right + 1, `"${a.text}" outside the plot`);
      for (const b of p.switchLabels.slice(i + 1)) {
        const apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y <= b.y - b.height || b.y <= a.y - a.height;
        assert.ok(apart, `"${a.text}" overlaps "${b.text}"`);
      }
    }
    assert.ok(p.switchLabels.some((l) => /^▲ \d switches$/.test(l.text)), 'close switches not counted');
    assert.ok(p.frame.legendBottom <= p.frame.top, 'the legend lies over the data');
    const drawn = await page.evaluate(() => window.plotText);
    for (const t of drawn) assert.ok(t.from >= 0 && t.to <= t.width, `"${t.text}" is cut at the plot's edge`);
    assert.ok(drawn.filter((t) => / J$/.test(t.text)).length >= 3, 'no energy labels');
    assert.ok(drawn.filter((t) => /^\d+(\.\d)? s$/.test(t.text)).length >= 3, 'no time labels');

    // A window the history cannot hold at this step is said so.
    assert.equal(await page.$eval('#window-note', (n) => n.textContent), '');
    await page.evaluate(() => views.setLab({scheme: 0, timeStep: 0.001}));
    await page.select('#window', '600');
    await stepBy(page, 1);
    assert.match(await page.$eval('#window-note', (n) => n.textContent), /holds the last 65 s/);
    assertQuiet(run);
    await run.browser.close();
  },

  // The plotted figure is marked orange in the crowd: figure 0 at the top of the ball, another
  // elsewhere when chosen by row and column, none when the mark is off. The panel names it.
  async plottedFigureIsMarkedAndNamed({open}) {
    const run = await open({holdAt: 3});
    const {page} = run;
    const first = orange(await heldFrame(page));
    assert.ok(first.count > 20, `only ${first.count} orange pixels`);
    assert.ok(first.y < 0.3 && Math.abs(first.x - 0.5) < 0.1, `figure 0 marked at ${first.x}, ${first.y}`);
    assert.match(await page.$eval('#figure', (p) => p.textContent), /Row 0, column 0/);
    await page.select('#row', '5');
    await page.select('#column', '2');
    const other = orange(await runTo(page, 5));
    assert.ok(other.count > 20);
    assert.ok(Math.hypot(other.x - first.x, other.y - first.y) > 0.1, 'the mark did not move');
    assert.match(await page.$eval('#figure', (p) => p.textContent), /Row 5, column 2/);
    assert.equal(await page.evaluate(() => views.panel().energyRecord), 52);
    assert.match(await said(page), /row 5, column 2/);
    // Row 9 holds only columns 0 to 5 on the ball.
    await page.select('#column', '7');
    await page.select('#row', '9');
    assert.equal(await page.$eval('#column', (c) => c.value), '5');
    assert.equal(await page.evaluate(() => views.panel().energyRecord), 95);
    await page.click('#mark');
    const none = orange(await runTo(page, 7));
    assert.equal(none.count, 0, 'orange pixels without a mark');
    assertQuiet(run);
    await run.browser.close();
  },

  // At each of five screens: nothing overflows sideways; the crowd is square, at least 80 % of
  // the screen's shorter side, and drawn at the screen's resolution, the same picture as the
  // desktop's 400 pixels (where its figures are, and how much of it they cover); on the landscape
  // phone the crowd and its keys fit the screen together; text grows on the projector; every
  // control is reached by Tab with a visible focus; and axe-core finds no violation.
  async fitsFiveScreensAndAxeFindsNothing({open}) {
    const shape = (picture) => {
      const f = footprint(picture);
      return {x: f.centreX / picture.width, y: f.centreY / picture.height,
              cover: f.coloured / (picture.width * picture.height)};
    };
    const desktop = await open({holdAt: 1, desktopCanvas: true});
    const reference = shape(await heldFrame(desktop.page));
    await desktop.browser.close();
    const fonts = {};
    for (const [name, viewport] of screens) {
      const run = await open({viewport, holdAt: 1});
      const {page} = run;
      const picture = await heldFrame(page);
      const seen = await page.evaluate(() => {
        const c = document.getElementById('canvas');
        const box = (e) => { const r = e.getBoundingClientRect(); return [r.top, r.bottom, r.left, r.right]; };
        return {overflow: document.documentElement.scrollWidth - document.documentElement.clientWidth,
                canvas: [c.width, c.height, c.clientWidth, c.clientHeight], ratio: devicePixelRatio,
                boxes: [c, ...document.querySelectorAll('#buttons button')].map(box),
                font: parseFloat(getComputedStyle(document.documentElement).fontSize),
                lowestButton: Math.min(...Array.from(document.querySelectorAll('button'))
                    .filter((b) => b.checkVisibility()).map((b) => b.getBoundingClientRect().height))};
      });
      fonts[name] = seen.font;
      const [width, height, shownWidth, shownHeight] = seen.canvas;
      assert.ok(seen.overflow <= 0, `${name}: overflows sideways by ${seen.overflow} px`);
      assert.equal(shownWidth, shownHeight, `${name}: not square`);
      assert.deepEqual([width, height, picture.width], Array(3).fill(Math.round(shownWidth * seen.ratio)),
                       `${name}: drawing buffer ${width} x ${height} for ${shownWidth} shown`);
      assert.ok(shownWidth >= 0.8 * Math.min(viewport.width, viewport.height),
                `${name}: the crowd is ${shownWidth} px on a ${viewport.width} x ${viewport.height} screen`);
      assert.ok(seen.lowestButton >= 44, `${name}: a button ${seen.lowestButton} px tall`);
      const s = shape(picture);
      assert.ok(Math.abs(s.x - reference.x) < 0.01 && Math.abs(s.y - reference.y) < 0.01 &&
                Math.abs(s.cover / reference.cover - 1) < 0.1,
                `${name}: not the desktop's picture: ${JSON.stringify(s)} against ${JSON.stringify(reference)}`);
      if (name === 'landscape phone') {
        for (const [top, bottom, left, right] of seen.boxes) {
          assert.ok(top >= 0 && bottom <= viewport.height && left >= 0 && right <= viewport.width,
                    `${name}: ${[top, bottom, left, right]} is off the screen`);
        }
      }
      await runTo(page, 5);
      // Tab through the page: every control takes the focus, with an outline to show it, in the
      // order they are seen: down a column (or along a row), then on to the column on its right.
      // Every control is at least 24 x 24 CSS pixels, but a link in a sentence.
      const focused = [];
      for (let i = 0; i < 60; ++i) {
        await press(page, 'Tab');
        const now = await page.evaluate(() => {
          const e = document.activeElement, style = getComputedStyle(e);
          if (e === document.body) return null;
          const r = e.getBoundingClientRect();
          return {id: e.id || e.dataset.key || e.dataset.slow || e.textContent.trim(),
                  outline: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2,
                  top: r.top + scrollY, left: r.left + scrollX, right: r.right + scrollX,
                  width: r.width, height: r.height, inSentence: e.parentElement.tagName === 'P'};
        });
        if (!now || focused.some((f) => f.id === now.id)) break;
        focused.push(now);
      }
      const controlCount = await page.evaluate(() =>
          document.querySelectorAll('button:not([disabled]):not([hidden] *), select, input, a').length);
      assert.equal(focused.length, controlCount, `${name}: Tab reached ${focused.map((f) => f.id)}`);
      for (const f of focused) assert.ok(f.outline, `${name}: no visible focus on ${f.id}`);
      for (let k = 1; k < focused.length; ++k) {
        const [a, b] = [focused[k - 1], focused[k]];
        assert.ok(b.top >= a.top - 2 || b.left >= a.right - 2,
                  `${name}: Tab goes up from ${a.id} to ${b.id} in the same column`);
      }
      for (const f of focused.filter((f) => !f.inSentence))
        assert.ok(f.width >= 24 && f.height >= 24, `${name}: ${f.id} is ${f.width} x ${f.height} px`);
      await page.addScriptTag({path: axePath});
      const violations = await page.evaluate(async () => (await axe.run(document)).violations.map(
          (v) => `${v.id}: ${v.nodes.map((n) => n.target).join(', ')}`));
      assert.deepEqual(violations, [], `${name}: axe-core`);
      assertQuiet(run);
      await run.browser.close();
    }
    assert.ok(fonts.projector >= 1.15 * fonts.laptop, `text ${fonts.laptop} px on a laptop, ${fonts.projector} px on a projector`);
  },

  // The keys a lecturer needs: F11 stays the torso drive (full screen has its button); "torso
  // off" leaves the limbs alone; keys typed into a field stay there; Esc leaves mouse look; F4
  // asks as End does and Esc closes the question; a mouse drag on the crowd turns the view;
  // changes are announced.
  async keysForALecturer({open}) {
    const run = await open({viewport: {width: 1280, height: 800}});
    const {page} = run;
    await waitForFrames(page, 3);
    await page.click('#pause');
    await press(page, 'F8');
    await press(page, 'F11');
    assert.deepEqual(await page.evaluate(() => [views.panel().limbMode, views.panel().torsoMode,
                                                document.fullscreenElement]), [1, 1, null]);
    assert.match(await said(page), /Torso driven the other way/);
    await page.click('#torso-off');
    assert.deepEqual([(await controls(page)).limb, (await controls(page)).torso], [1, 0]);
    assert.equal(await page.$eval('#torso-off', (b) => b.getAttribute('aria-pressed')), 'true');
    assert.equal(await page.$eval(button(8), (b) => b.getAttribute('aria-pressed')), 'true');

    // Arrows typed into the row box choose a row; elsewhere they fly.
    const still = (await controls(page)).camera;
    await page.focus('#row');
    await press(page, 'ArrowDown');
    assert.deepEqual((await controls(page)).camera, still, 'a key typed into a field flew the camera');
    assert.equal(await page.$eval('#row', (r) => r.value), '1');
    await page.focus('#pause');
    await press(page, 'ArrowUp');
    assert.ok(Math.abs((await controls(page)).camera[2] - (still[2] - 1)) < 1e-9);

    // Insert, then Esc: mouse look on and off, each said.
    await press(page, 'Insert');
    await waitInPage(page, () => views.panel().mouseLook === 1, 10000);
    await waitInPage(page, () => /Mouse look on/.test(document.getElementById('announce').textContent), 10000);
    await press(page, 'Escape');
    await waitInPage(page, () => views.panel().mouseLook === 0, 10000);
    await waitInPage(page, () => /Mouse look off/.test(document.getElementById('announce').textContent), 10000);

    // F4 asks, the answer "keep it running" focused; Esc closes the question, back on End.
    await press(page, 'F4');
    assert.deepEqual(await page.evaluate(() => [document.getElementById('end-confirm').hidden,
                                                document.activeElement.id]), [false, 'end-no']);
    await press(page, 'Escape');
    assert.deepEqual(await page.evaluate(() => [document.getElementById('end-confirm').hidden,
                                                document.activeElement.id, views.panel().ended]),
                     [true, 'end', 0]);

    // A mouse drag 60 pixels right on the crowd turns the view right by 0.005 rad per pixel of
    // the program's 400 across the picture. The page is paused, and the drag starts off the
    // figures' bodies: a drag from a body pulls it.
    const box = await pointOffTheBodies(page);  // End's question took the focus to the panel
    assert.ok(box, 'every point of the middle row is on a body');
    const yaw = (await controls(page)).camera[3];
    await page.mouse.move(box.x, box.y);
    await page.mouse.down();
    for (let i = 1; i <= 6; ++i) await page.mouse.move(box.x + 10 * i, box.y);
    await page.mouse.up();
    const turn = yaw - (await controls(page)).camera[3];
    assert.ok(Math.abs(turn - 60 * box.scale * 0.005) < 0.01, `turned ${turn} rad`);

    // Full screen shows the crowd alone, as large as the screen allows; drawn at that size.
    await page.click('#full');
    await waitInPage(page, () => document.fullscreenElement === document.getElementById('stage'), 10000);
    await waitInPage(page, () => {
      const c = document.getElementById('canvas');
      return c.clientWidth >= Math.min(innerWidth, innerHeight) - 2 && c.width === c.clientWidth;
    }, 10000);
    assert.equal(await page.$eval('#full', (b) => b.getAttribute('aria-pressed')), 'true');
    await page.evaluate(() => document.exitFullscreen());
    await waitInPage(page, () => document.fullscreenElement === null, 10000);
    assertQuiet(run);
    await run.browser.close();
  },

  // The physics page is HTML in a browser: its headings and pictures shown, not Markdown; a
  // title and a viewport; on a phone nothing widens the page. The class page links to it.
  async physicsPageIsHtml({served, open}) {
    const run = await open({viewport: phone});
    const {page} = run;
    await waitForFrames(page, 3);
    const link = await page.$eval('header a', (a) => a.href);
    assert.equal(link, `${served.url}physics.html`);
    await page.goto(link);
    await waitInPage(page, () => Array.from(document.images).every((i) => i.complete), 30000);
    const seen = await page.evaluate(() => ({
      title: document.title,
      viewport: document.querySelector('meta[name="viewport"]')?.content || '',
      heading: document.querySelector('h1')?.textContent,
      sections: document.querySelectorAll('h2').length,
      tables: document.querySelectorAll('table').length,
      pictures: Array.from(document.images, (i) => i.naturalWidth),
      markdown: /^#+ |!\[|^\|.*\|$/m.test(document.body.innerText),
      overflow: document.documentElement.scrollWidth - document.documentElement.clientWidth}));
    assert.match(seen.title, /physics/i);
    assert.match(seen.viewport, /width=device-width/);
    assert.match(seen.heading, /physics/i);
    assert.ok(seen.sections >= 3 && seen.tables >= 1, `${seen.sections} sections, ${seen.tables} tables`);
    assert.ok(seen.pictures.length >= 3 && seen.pictures.every((w) => w > 0),
              `pictures ${seen.pictures}`);
    assert.equal(seen.markdown, false, 'Markdown shows as text');
    assert.ok(seen.overflow <= 0, `the page is ${seen.overflow} px too wide for the phone`);
    assertQuiet(run);
    await run.browser.close();
  },
};

await runCheck(checks);
