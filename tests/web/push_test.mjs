// Pushing a figure on the page, in Debian's Chromium, headless: a drag that starts on a body pulls
// that figure alone, drawing its spring until let go; one that starts off the figures turns the
// view; the Push button kicks the plotted figure from the keyboard; a wild drag stays finite; the
// plot counts the pushes' work.
//
//   node push_test.mjs CHECK WEB_DIR TRACE
//
// TRACE is the native papercrowd-trace: the figures not pushed must agree with it exactly. Every
// page a check opens must leave its console free of errors and warnings.

import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import {runCheck, assertQuiet, phone, waitForFrames, waitInPage, stepBy, decodePng,
        recordPlotText} from './browser.mjs';
const [tracePath] = process.argv.slice(4);

const laptop = {width: 1280, height: 800};

async function pause(page) {
  await page.click('#pause');
  await waitInPage(page, () => views.panel().paused === 1, 10000);
}

// Every record's angles and momenta on the paused page, with the native trace's at the same tick:
// the records whose states differ from it.
async function recordsOffTheTrace(page) {
  const {tick, states} = await page.evaluate(() => ({
    tick: views.panel().tick,
    states: Array.from({length: 100}, (_, r) =>
        ((f) => [...f.angles, ...f.momenta])(views.figure(r)))}));
  const trace = execFileSync(tracePath, ['--ticks', String(tick)]).toString().trim().split('\n')
      .filter((line) => !line.startsWith('#'));
  assert.equal(trace.length, 100);
  return trace.map((line, record) => {
    const numbers = line.split(' ').map(Number).slice(2);
    return numbers.every((x, i) => x === states[record][i]) ? -1 : record;
  }).filter((record) => record >= 0);
}

// A point of the picture (whole client pixels, as a finger lands) where a drag grabs a body, as it
// does a pixel either side (or, with body false, where it grabs none and taps no figure), found by
// asking the program over a grid, nearest the middle first; and the figure grabbed there.
async function findPoint(page, body) {
  return page.evaluate((wantBody) => {
    const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
    const left = r.left + c.clientLeft, top = r.top + c.clientTop;
    const grab = (x, y) => {
      const record = Module._papercrowd_grab((x - left) / c.clientWidth, (y - top) / c.clientHeight);
      Module._papercrowd_let_go();
      return record;
    };
    const points = [];
    for (let i = 1; i < 60; ++i)
      for (let j = 1; j < 60; ++j)
        points.push([Math.round(left + i / 60 * c.clientWidth), Math.round(top + j / 60 * c.clientHeight)]);
    const middle = [left + c.clientWidth / 2, top + c.clientHeight / 2];
    points.sort((a, b) => Math.hypot(a[0] - middle[0], a[1] - middle[1]) -
                          Math.hypot(b[0] - middle[0], b[1] - middle[1]));
    for (const [x, y] of points) {
      const record = grab(x, y);
      const steady = [[1, 0], [-1, 0], [0, 1], [0, -1]].every(([dx, dy]) => grab(x + dx, y + dy) === record);
      if (!steady) continue;
      if (wantBody ? record >= 0
                   : record < 0 && Module._papercrowd_pick((x - left) / c.clientWidth, (y - top) / c.clientHeight) < 0)
        return {x, y, record};
    }
    return null;
  }, body);
}

// The spring's line on the screen: pixels of its magenta within a few pixels of its middle.
async function springPixels(page) {
  const v = await page.evaluate(() => {
    const line = document.getElementById('spring');
    return ['x1', 'y1', 'x2', 'y2'].map((a) => Number(line.getAttribute(a)));
  });
  const clip = {x: (v[0] + v[2]) / 2 - 6, y: (v[1] + v[3]) / 2 - 6, width: 12, height: 12};
  const picture = decodePng(await page.screenshot({clip}));
  let count = 0;
  for (let y = 0; y < picture.height; ++y)
    for (let x = 0; x < picture.width; ++x) {
      const [r, g, b] = picture.at(x, y);
      if (r > 150 && g < 90 && b > 80 && b < 200) ++count;
    }
  return count;
}

const shown = (page) => page.evaluate(() => getComputedStyle(document.getElementById('pull')).display);

const checks = {
  // A mouse drag from a body pulls that figure and no other: after 200 ticks it alone differs
  // from the native trace, and its spring is drawn; let go, the line is gone and the force with it.
  async dragOnABodyPullsThatFigureAlone({open}) {
    const run = await open({viewport: laptop});
    const {page} = run;
    await waitForFrames(page, 20);
    await pause(page);
    const start = await findPoint(page, true);
    assert.ok(start, 'no body found to grab');
    const yaw = await page.evaluate(() => views.camera().yaw);
    await page.mouse.move(start.x, start.y);
    await page.mouse.down();
    for (let i = 1; i <= 10; ++i) await page.mouse.move(start.x + 8 * i, start.y - 5 * i);
    await stepBy(page, 200);
    await waitInPage(page, () => getComputedStyle(document.getElementById('pull')).display === 'block', 10000);
    assert.ok(await springPixels(page) > 10, 'no spring drawn while dragging');
    fs.writeFileSync('/tmp/push-laptop.png', await page.screenshot());
    assert.deepEqual(await recordsOffTheTrace(page), [start.record]);
    assert.equal(await page.evaluate(() => views.camera().yaw), yaw, 'the pull turned the view');
    await page.mouse.up();
    assert.equal(await shown(page), 'none');
    assert.equal(await springPixels(page), 0, 'the spring stayed after letting go');
    assert.equal(await page.evaluate(() => views.push().record), -1);
    assertQuiet(run);
    await run.browser.close();
  },

  // A drag that starts off the figures turns the view, 0.005 rad a program pixel, and pushes none.
  async dragOffTheFiguresTurnsTheView({open}) {
    const run = await open({viewport: laptop});
    const {page} = run;
    await waitForFrames(page, 20);
    await pause(page);
    const start = await findPoint(page, false);
    assert.ok(start, 'no empty place found');
    const before = await page.evaluate(() => ({yaw: views.camera().yaw,
                                               scale: 400 / document.getElementById('canvas').clientWidth}));
    await page.mouse.move(start.x, start.y);
    await page.mouse.down();
    for (let i = 1; i <= 10; ++i) await page.mouse.move(start.x - 4 * i, start.y);
    await page.mouse.up();
    const turned = before.yaw - await page.evaluate(() => views.camera().yaw);
    assert.ok(Math.abs(turned + 0.005 * 40 * before.scale) < 0.006, `turned ${turned} rad`);
    await stepBy(page, 30);
    assert.deepEqual(await recordsOffTheTrace(page), []);
    assertQuiet(run);
    await run.browser.close();
  },

  // The Push button, reached by Tab and pressed with Enter, kicks the plotted figure alone, and
  // the plot counts the work done on it, named in its legend.
  async pushButtonKicksThePlottedFigure({open}) {
    const run = await open({viewport: laptop});
    const {page} = run;
    await recordPlotText(page);
    await waitForFrames(page, 20);
    await pause(page);
    const size = await page.$eval('#push', (b) => [b.offsetWidth, b.offsetHeight]);
    assert.ok(size[0] >= 24 && size[1] >= 24, `the button is ${size}`);
    let tabs = 0;
    while (await page.evaluate(() => document.activeElement.id) !== 'push') {
      assert.ok(++tabs < 100, 'Tab never reaches the Push button');
      await page.keyboard.press('Tab');
    }
    await page.keyboard.press('Enter');
    const plotted = await page.evaluate(() => views.panel().energyRecord);
    assert.equal(await page.evaluate(() => views.push().record), plotted);
    await stepBy(page, 120);
    assert.deepEqual(await recordsOffTheTrace(page), [plotted]);
    const work = await page.evaluate(() => views.push().work);
    assert.ok(work > 0, `push work ${work} J`);
    const legend = await page.evaluate(() => window.plotText.filter((t) => t.text === 'push work'));
    assert.ok(legend.length > 0 && legend.every((t) => t.from >= 0 && t.to <= t.width),
              `the legend's push work: ${JSON.stringify(legend)}`);
    assertQuiet(run);
    await run.browser.close();
  },

  // A body dragged and flung far off the picture, to and fro for 600 ticks, leaves every figure
  // finite.
  async wildDragStaysFinite({open}) {
    const run = await open({viewport: laptop});
    const {page} = run;
    await waitForFrames(page, 20);
    await pause(page);
    const start = await findPoint(page, true);
    await page.mouse.move(start.x, start.y);
    await page.mouse.down();
    for (let i = 0; i < 20; ++i) {
      await page.mouse.move(i % 2 ? 0 : laptop.width - 1, i % 3 ? 0 : laptop.height - 1);
      await page.evaluate((far) => Module._papercrowd_pull_to(far, -far), i % 2 ? 1e9 : -1e9);
      await stepBy(page, 30);
    }
    await page.mouse.up();
    const finite = await page.evaluate(() => Array.from({length: 100}, (_, r) => views.figure(r))
        .every((f) => [...f.angles, ...f.momenta].every(Number.isFinite)));
    assert.ok(finite, 'a figure blew up');
    assertQuiet(run);
    await run.browser.close();
  },

  // On a phone, a finger from a body pulls it and draws the spring.
  async fingerPullsOnAPhone({open}) {
    const run = await open({viewport: phone});
    const {page} = run;
    await waitForFrames(page, 20);
    await pause(page);
    await page.$eval('#canvas', (c) => c.scrollIntoView({block: 'center'}));
    const start = await findPoint(page, true);
    assert.ok(start, 'no body found to grab');
    await page.touchscreen.touchStart(start.x, start.y);
    for (let i = 1; i <= 10; ++i) await page.touchscreen.touchMove(start.x + 5 * i, start.y + 3 * i);
    await stepBy(page, 100);
    await waitInPage(page, () => getComputedStyle(document.getElementById('pull')).display === 'block', 10000);
    assert.ok(await springPixels(page) > 10, 'no spring drawn under the finger');
    fs.writeFileSync('/tmp/push-phone.png', await page.screenshot());
    assert.deepEqual(await recordsOffTheTrace(page), [start.record]);
    await page.touchscreen.touchEnd();
    assert.equal(await shown(page), 'none');
    assertQuiet(run);
    await run.browser.close();
  },
};

await runCheck(checks);
