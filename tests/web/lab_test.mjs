// The page's lab in Debian's Chromium, headless: the sliders and the scheme change the running
// crowd from the next tick exactly as the native dynamics do with the same model, scheme and
// step; the share link carries the set-up to another page; the download is the plotted figure's
// native trace and energy; a tap on a figure plots it; a blow-up is shown and recovered from.
//
//   node lab_test.mjs CHECK WEB_DIR TRACE LAB_TRACE
//
// TRACE is the native papercrowd-trace (its --print-model is the demo's model file); LAB_TRACE the
// native papercrowd-lab-trace, which steps the start-up crowd through phases of model files,
// schemes and steps. Every page a check opens must leave its console free of errors and warnings.

import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {runCheck, assertQuiet, phone, waitForFrames, waitInPage, heldFrame, runTo, nextFrame,
        expectNothingFor, stepBy, markPixels, recordPlotText} from './browser.mjs';

const [tracePath, labTracePath] = process.argv.slice(4);

// ---- The lab's settings as a class sets them, and the native model file of the same.

// The demo's model file with its gains scaled, gravity and drive torque set: what the page's
// sliders ask for, written here from the file's own numbers.
function modelFile({gravity, gains, drive}) {
  const model = JSON.parse(execFileSync(tracePath, ['--print-model']).toString());
  model.gravity.y = -gravity;
  for (const joint of Object.values(model.joints)) {
    joint.stiffness *= gains;
    joint.damping *= gains;
  }
  model.torsoDampingSlope *= gains;
  model.driveTorque = drive;
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'papercrowd-lab-')), 'model.json');
  fs.writeFileSync(file, JSON.stringify(model));
  return file;
}

// Native lines of papercrowd-lab-trace for the record (-1: every record at the end), split into
// numbers. phases: [ticks, model file or '-', scheme, step].
function labTrace(record, phases) {
  const args = [String(record), ...phases.flat().map(String)];
  return execFileSync(labTracePath, args, {maxBuffer: 1 << 26}).toString().trim().split('\n')
      .map((line) => line.split(' ').map(Number));
}

const demo = (ticks) => [ticks, '-', 'demo', 0.0105];

// A number typed into a lab field as a keyboard types it, then Enter.
async function type(page, id, text) {
  await page.click(`#${id}-number`, {clickCount: 3});
  await page.keyboard.press('Backspace');
  await page.keyboard.type(text);
  await page.keyboard.press('Enter');
}

// The lab's number fields as shown: step, gravity, gains, drive.
const fields = (page) => Promise.all(['time_step', 'gravity', 'gain_scale', 'drive_torque'].map(
    (name) => page.$eval(`#lab-${name}-number`, (field) => field.value)));

// A slider moved as a finger leaves it: the value, then input and change.
async function slide(page, id, value) {
  await page.$eval(`#${id}`, (box, v) => {
    box.value = v;
    box.dispatchEvent(new Event('input', {bubbles: true}));
    box.dispatchEvent(new Event('change', {bubbles: true}));
  }, value);
}

// The lab as the program steps with it: scheme number, step, gravity, gains, drive.
const lab = (page) => page.evaluate(() => (({scheme, timeStep, gravity, gainScale, driveTorque}) =>
    [scheme, timeStep, gravity, gainScale, driveTorque])(views.lab()));

const ticks = (page) => page.evaluate(() => views.panel().tick);

async function pauseAndReset(page) {
  // The buttons' own clicks: the panel, rewritten after a change of the plotted figure, may move
  // a button from under a pointer aimed at it a moment before, on a busy machine.
  await page.$eval('#pause', (button) => button.click());
  await waitInPage(page, () => views.panel().paused === 1, 10000);
  await page.$eval('#reset', (button) => button.click());
  await waitInPage(page, () => views.panel().tick === 0, 10000);
}

// Every record's angles and momenta against the native lab trace of the same phases.
async function assertSameAsNative(page, phases, what) {
  const states = await page.evaluate(() => Array.from({length: 100}, (_, r) =>
      ((f) => [...f.angles, ...f.momenta])(views.figure(r))));
  const native = labTrace(-1, phases);
  assert.equal(native.length, 100);
  const tick = await ticks(page);
  native.forEach((numbers, record) => {
    assert.equal(numbers[0], tick);
    assert.deepEqual(states[record], numbers.slice(2), `${what}: record ${record} at tick ${tick}`);
  });
}

// The orange pixels of each of the records, marked in turn, in the next frame drawn.
async function orangeOf(page, records) {
  const counts = [];
  for (const record of records) {
    await page.evaluate((r) => Module._papercrowd_mark_figure(r), record);
    counts.push(markPixels(await nextFrame(page)).count);
  }
  return counts;
}

// The screens a class meets, from a phone to a projector (CSS pixels).
const fiveScreens = [[390, 844], [844, 390], [768, 1024], [1366, 768], [1920, 1080]];

// At each screen, scrolled to the top: the blow-up notice lies inside the screen, over the crowd.
async function noticeSeenOnFiveScreens(page) {
  for (const [width, height] of fiveScreens) {
    await page.setViewport({width, height});
    await waitInPage(page, (w) => innerWidth === w && document.getElementById('canvas').width ===
                     Math.round(document.getElementById('canvas').clientWidth * devicePixelRatio), 10000, width);
    const seen = await page.evaluate(() => {
      window.scrollTo(0, 0);
      const box = (id) => document.getElementById(id).getBoundingClientRect();
      const note = box('blown-up'), crowd = box('canvas');
      return {note: [note.top, note.bottom, note.left, note.right],
              crowd: [crowd.top, crowd.bottom, crowd.left, crowd.right], height: innerHeight};
    });
    const [top, bottom, left, right] = seen.note;
    assert.ok(top >= 0 && bottom <= seen.height, `${width} x ${height}: the notice at ${seen.note}`);
    assert.ok(top >= seen.crowd[0] && bottom <= seen.crowd[1] && left >= seen.crowd[2] &&
              right <= seen.crowd[3], `${width} x ${height}: the notice ${seen.note} is not over the crowd ${seen.crowd}`);
  }
}

const shown = (page, id) => page.$eval(`#${id}`, (e) => e.textContent);

const checks = {
  // Paused at tick 150, the scheme, the step (by keys), gravity (typed: the Moon's 1.62, which no
  // slider step reaches), the gains and the drive torque are changed; from tick 151 on every
  // record is what the native dynamics give with that model, scheme and step, and the plot marks
  // tick 151 with each change. "Demo values" at tick 300 is the demo again from tick 301, and the
  // fields show the demo's values.
  async sliderChangeIsTheNativeTraceFromThatTick(context, {page}) {
    await waitForFrames(page, 3);
    await pauseAndReset(page);
    await stepBy(page, 150);
    await page.select('#lab-scheme', 'rk4');
    await page.focus('#lab-time_step');
    for (let i = 0; i < 11; ++i) await page.keyboard.press('ArrowLeft');  // 0.0105 - 11 x 0.0005
    await type(page, 'lab-gravity', '1.62');
    await slide(page, 'lab-gain_scale', 0.5);
    await slide(page, 'lab-drive_torque', 50);
    assert.deepEqual(await lab(page), [3, 0.005, 1.62, 0.5, 50]);
    assert.deepEqual(await fields(page), ['0.005', '1.62', '0.5', '50']);
    assert.equal(await page.$eval('#lab-gravity', (box) => box.getAttribute('aria-valuetext')),
                 '1.62 m/s²');
    await stepBy(page, 150);
    const changed = [150, modelFile({gravity: 1.62, gains: 0.5, drive: 50}), 'rk4', 0.005];
    await assertSameAsNative(page, [demo(150), changed], 'after the change');
    const marks = await page.evaluate(() => window.energyPlot.switches);
    assert.equal(marks.length, 1, JSON.stringify(marks));
    assert.equal(marks[0].tick, 151);
    for (const words of [/rk4/, /step 0\.005 s/, /gravity 1\.62\b/, /gains ×0\.5/, /drive 50 N m/])
      assert.match(marks[0].words, words);

    await page.click('#demo-values');
    await stepBy(page, 100);
    await assertSameAsNative(page, [demo(150), changed, demo(100)], 'after demo values');
    assert.deepEqual(await lab(page), [0, 0.0105, 9.80665, 1, 100]);
    assert.deepEqual(await fields(page), ['0.0105', '9.80665', '1', '100']);
    assert.deepEqual((await page.evaluate(() => window.energyPlot.switches)).map((m) => m.tick),
                     [151, 301]);

    // The scheme implicit in the PD torques, in the list the scheme table makes, steps the page's
    // two lanes to the native one-figure bits as well.
    await page.select('#lab-scheme', 'implicit');
    await stepBy(page, 100);
    await assertSameAsNative(page, [demo(150), changed, demo(100), [100, '-', 'implicit', 0.0105]],
                             'implicit');
  },

  // The share link of a page with its own settings, plotted figure and drives, paused, opened in
  // another browser: the same set-up before its first tick, and the same link. Values out of
  // range or not understood are brought into range or left at the demo's.
  async shareLinkRoundTrips({open}) {
    const first = await open();
    let page = first.page;
    await waitForFrames(page, 3);
    // A number typed is brought into the slider's range; a field left empty keeps the setting.
    // The field and its slider have one name.
    for (const [name, text, kept] of [['gravity', '99', '25'], ['gravity', '-3', '0'],
                                      ['time_step', '0', '0.001'], ['drive_torque', '1e9', '300'],
                                      ['drive_torque', '', '300']]) {
      await type(page, `lab-${name}`, text);
      assert.equal(await page.$eval(`#lab-${name}-number`, (field) => field.value), kept,
                   `${name} typed as '${text}'`);
    }
    const names = await page.evaluate(async () => {
      const named = (id) => document.getElementById(id).getAttribute('aria-labelledby').split(' ')
          .map((label) => document.getElementById(label).textContent).join(' ');
      return [named('lab-gravity'), named('lab-gravity-number')];
    });
    assert.deepEqual(names, ['Gravity (m/s²)', 'Gravity (m/s²)']);
    await page.select('#lab-scheme', 'semi-implicit-euler');
    await slide(page, 'lab-time_step', 0.002);
    await type(page, 'lab-gravity', '1.62');
    await slide(page, 'lab-gain_scale', 2);
    await slide(page, 'lab-drive_torque', 150);
    await page.select('#row', '3');
    await page.select('#column', '7');
    await page.click('button[data-key="8"]');
    await page.click('button[data-key="10"]');
    await page.click('#pause');
    await waitInPage(page, () => views.panel().paused === 1, 10000);
    const set = () => page.evaluate(() => ({
      lab: (({scheme, timeStep, gravity, gainScale, driveTorque}) =>
    [scheme, timeStep, gravity, gainScale, driveTorque])(views.lab()),
      record: views.panel().energyRecord, paused: views.panel().paused,
      limb: views.panel().limbMode, torso: views.panel().torsoMode}));
    const wanted = await set();
    assert.deepEqual(wanted, {lab: [2, 0.002, 1.62, 2, 150], record: 37, paused: 1, limb: 1, torso: -1});
    await waitInPage(page, () => /paused=1/.test(document.getElementById('share').href), 10000);
    const link = await page.$eval('#share', (a) => a.href);
    assert.match(link, /[?&]gravity=1\.62&/);
    // Its keys are the run settings' names (those the trace tool takes are its options).
    const keys = [...new URL(link).searchParams.keys()];
    assert.deepEqual(keys, ['scheme', 'time_step', 'gravity', 'gain_scale', 'drive_torque',
                            'limb_mode', 'torso_mode', 'record', 'paused']);
    const help = execFileSync(tracePath, ['--help']).toString();
    for (const key of ['scheme', 'time_step', 'limb_mode', 'torso_mode', 'record'])
      assert.match(help, new RegExp(`^  --${key.replace(/_/g, '-')} `, 'm'));
    assertQuiet(first);
    await first.browser.close();

    // The link, and one shared before the keys were the settings' names: the same set-up.
    const second = await open({holdAt: 1});
    page = second.page;
    const old = new URL(link);
    old.search = '?scheme=semi-implicit-euler&step=0.002&gravity=1.62&gains=2&drive=150&limbs=1' +
                 '&torso=-1&row=3&column=7&paused=1';
    for (const opened of [link, old.href]) {
      await page.goto(opened);
      await heldFrame(page);
      assert.deepEqual(await set(), wanted, opened);
      assert.equal(await ticks(page), 0, 'the shared page ran before it was set up');
      assert.match(await shown(page, 'figure'), /Row 3, column 7/);
      await page.evaluate(() => {  // frames handed out again: a paused page still runs no tick
        window.probe.holdAt = 0;
        window.probe.held.splice(0).forEach((callback) => window.requestAnimationFrame(callback));
      });
      await expectNothingFor(500, 'the shared page is not paused', () => ticks(page));
      await waitInPage(page, (l) => document.getElementById('share').href === l, 10000, link);
    }
    // Nonsense in a link, under either keys: the numbers brought into range, the rest left at the
    // demo's.
    for (const query of ['?scheme=bogus&step=1&gravity=-3&gains=x&drive=1e9&row=12&limbs=7&torso=2&paused=0',
                         '?scheme=bogus&time_step=1&gravity=-3&gain_scale=x&drive_torque=1e9' +
                         '&record=123&limb_mode=7&torso_mode=2&paused=0']) {
      const url = new URL(link);
      url.search = query;
      await page.goto(url.href);
      await heldFrame(page);
      assert.deepEqual(await set(), {lab: [0, 0.02, 0, 1, 300], record: 0, paused: 0, limb: 0, torso: 0},
                       query);
    }
    assertQuiet(second);
    await second.browser.close();
  },

  // The scheme list is every scheme the native tools take, in their order, under its name; the
  // time step's control has the tool's doc and default. Both come from the program's tables, which
  // the tools read too.
  async labIsTheToolsTable(context, {page}) {
    await waitForFrames(page, 3);
    const help = execFileSync(tracePath, ['--help']).toString();
    const schemes = help.match(/^  --scheme NAME .*; values: (.*) \(default demo\)$/m)[1].split(' or ');
    assert.ok(schemes.length >= 4, help);
    assert.deepEqual(await page.$$eval('#lab-scheme option', (all) => all.map((o) => o.value)), schemes);
    assert.deepEqual(await page.evaluate(() => views.labControls().schemes.map((s) => s.name)), schemes);
    const [, doc, demoStep] = help.match(/^  --time-step H +(.*); values: .* \(default (.*)\)$/m);
    const step = await page.evaluate(() => views.labControls().controls.find((c) => c.name === 'time_step'));
    assert.equal(step.doc, doc);
    assert.equal(step.demo, Number(demoStep));
    assert.equal(await page.$eval('#lab-time_step-name', (label) => label.title), doc);
    // The option's words: its scheme's doc beside its name.
    assert.match(await page.$eval('#lab-scheme option[value="rk4"]', (o) => o.textContent),
                 /^rk4: \S/);
  },

  // "Copy link" puts the share link on the clipboard and says so; the page stays, and runs on.
  async copyLinkKeepsTheRun({open, served}) {
    const run = await open();
    const {page, browser} = run;
    await browser.defaultBrowserContext().overridePermissions(served.url,
        ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    await waitForFrames(page, 3);
    await type(page, 'lab-gravity', '1.62');
    await page.evaluate(() => { window.sameDocument = true; });
    await page.click('#copy-link');
    await waitInPage(page, () => /copied/i.test(document.getElementById('announce').textContent), 10000);
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    assert.equal(copied, await page.$eval('#share', (a) => a.href));
    assert.match(copied, /gravity=1\.62/);
    const ticksThen = await ticks(page);
    await waitInPage(page, (t) => views.panel().tick > t + 30, 30000, ticksThen);
    assert.equal(await page.evaluate(() => window.sameDocument), true, 'the page was reloaded');
    // Without the clipboard API (a page served over plain http from another machine), the link
    // is copied all the same.
    await page.evaluate(() => navigator.clipboard.writeText(''));
    const clipboard = await page.evaluateHandle(() => navigator.clipboard);
    await page.evaluate(() => {
      Object.defineProperty(navigator, 'clipboard', {value: undefined, configurable: true});
      document.getElementById('announce').textContent = '';
    });
    await type(page, 'lab-gravity', '3.7');
    await page.click('#copy-link');
    await waitInPage(page, () => /copied/i.test(document.getElementById('announce').textContent), 10000);
    assert.match(await page.evaluate((c) => c.readText(), clipboard), /gravity=3\.7&/);
    assertQuiet(run);
    await browser.close();
  },

  // The download of record 37's history over a change of gravity and step at tick 100: a header,
  // then ticks 1 to 200 with their simulated time, angles and momenta as the native trace gives
  // them and T and V as the native energy function does.
  async csvIsTheNativeEnergyAndTrace(context, {page, browser}) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'papercrowd-csv-'));
    const session = await browser.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: folder});
    await waitForFrames(page, 3);
    await page.select('#row', '3');
    await page.select('#column', '7');
    await pauseAndReset(page);
    await stepBy(page, 100);
    await slide(page, 'lab-gravity', 20);
    await slide(page, 'lab-time_step', 0.004);
    await stepBy(page, 100);
    await page.click('#csv');
    // The browser writes the file: wait for it to appear under its own name.
    const file = path.join(folder, 'papercrowd-row3-column7.csv');
    const deadline = Date.now() + 60000;
    while (!fs.existsSync(file)) {
      assert.ok(Date.now() < deadline, `no ${file}: ${fs.readdirSync(folder)}`);
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    const lines = fs.readFileSync(file, 'utf8').trimEnd().split('\n');
    const joints = ['Torso', 'RightUpperArm', 'RightLowerArm', 'RightHand', 'LeftUpperArm',
                    'LeftLowerArm', 'LeftHand', 'RightUpperLeg', 'RightLowerLeg', 'RightFoot',
                    'LeftUpperLeg', 'LeftLowerLeg', 'LeftFoot'];
    assert.equal(lines[0], ['tick', 'time', ...joints.map((j) => `q_${j}`),
                            ...joints.map((j) => `p_${j}`), 'T', 'V'].join(','));
    const rows = lines.slice(1).map((line) => line.split(',').map(Number));
    assert.equal(rows.length, 200);
    const native = labTrace(37, [demo(100), [100, modelFile({gravity: 20, gains: 1, drive: 100}),
                                             'demo', 0.004]]);
    const trace = execFileSync(tracePath, ['--ticks', '100', '--every', '1', '--record', '37'])
        .toString().trim().split('\n').filter((line) => !line.startsWith('#'))
        .map((line) => line.split(' ').map(Number));
    rows.forEach((row, i) => {
      const tick = i + 1;
      assert.equal(row[0], tick);
      const time = tick <= 100 ? tick * 0.021 : 100 * 0.021 + (tick - 100) * 0.008;
      assert.ok(Math.abs(row[1] - time) < 1e-9, `tick ${tick}: time ${row[1]}, not ${time}`);
      assert.deepEqual(row.slice(2), native[i].slice(1), `tick ${tick}`);
      if (tick <= 100) assert.deepEqual(row.slice(2, 28), trace[tick].slice(2), `tick ${tick}: trace`);
    });
    // Gravity 20 at tick 101: the potential energy jumps, about twice what it was.
    assert.ok(rows[100][29] / rows[99][29] > 1.9, `V ${rows[99][29]} -> ${rows[100][29]}`);
  },

  // On a phone, a tap on a figure makes it the plotted record: the mark moves onto it and the
  // panel names it; a mouse click does the same; a tap on the white around the ball and a drag
  // across a figure pick nothing.
  async tappingAFigurePlotsIt({open}) {
    const run = await open({viewport: phone, holdAt: 3});
    const {page} = run;
    await heldFrame(page);
    // Where the mark shows each figure, as the plot follows it.
    const places = {};
    let frame = 3;
    for (const [row, column] of [[5, 2], [0, 0], [2, 6]]) {
      await page.select('#row', String(row));
      await page.select('#column', String(column));
      frame += 2;
      const seen = markPixels(await runTo(page, frame));
      assert.ok(seen.count > 20, `figure ${row}, ${column} is not in view`);
      places[10 * row + column] = seen;
    }
    // A picture's pixel as a point on the page.
    const box = await page.$eval('#canvas', (c) => {
      const r = c.getBoundingClientRect();
      return {x: r.x + c.clientLeft, y: r.y + c.clientTop, scale: c.clientWidth / c.width};
    });
    const at = (p) => ({x: box.x + p.x * box.scale, y: box.y + p.y * box.scale});
    for (const [record, how] of [[52, 'tap'], [0, 'click'], [26, 'tap']]) {
      const point = at(places[record]);
      if (how === 'tap') await page.touchscreen.tap(point.x, point.y);
      else await page.mouse.click(point.x, point.y);
      assert.equal(await page.evaluate(() => views.panel().energyRecord), record,
                   `a ${how} on figure ${record}`);
      assert.match(await shown(page, 'figure'), new RegExp(`Row ${Math.floor(record / 10)}, column ${record % 10}`));
      frame += 2;
      const mark = markPixels(await runTo(page, frame));
      assert.ok(Math.hypot(mark.x - places[record].x, mark.y - places[record].y) < 10 / box.scale,
                `the mark is at ${mark.x}, ${mark.y}, not on figure ${record}`);
    }
    await page.touchscreen.tap(box.x + 3, box.y + 3);
    const from = at(places[52]);
    await page.touchscreen.touchStart(from.x, from.y);
    for (let i = 1; i <= 5; ++i) await page.touchscreen.touchMove(from.x + 8 * i, from.y);
    await page.touchscreen.touchEnd();
    assert.equal(await page.evaluate(() => views.panel().energyRecord), 26,
                 'a tap beside the ball or a drag picked a figure');
    assertQuiet(run);
    await run.browser.close();
  },

  // A step of 0.02 s blows part of the crowd up: the page keeps drawing and the panel says how
  // many figures are no longer finite. Reset starts the crowd again with the step kept, and it blows
  // up again; "demo values" brings the figures back, and the crowd runs on finite. The notice is
  // seen over the crowd without scrolling on five screens; a figure blown up vanishes (marked,
  // not an orange pixel of it is drawn) and comes back with the demo's values. Plotted, a figure
  // blowing up stretches the y axis, its labels written as 1.2e56 J with every digit in the plot;
  // after "demo values" the axis fits its energies again.
  async blowUpIsALesson(context, {page}) {
    await recordPlotText(page);
    await waitForFrames(page, 3);
    const blownUp = () => page.evaluate(() => views.panel().figuresBlownUp);
    let blownOnBall = [], plottedBlowsUp = 0;
    const notice = () => page.$eval('#blown-up', (p) => p.hidden ? '' : p.textContent);
    await slide(page, 'lab-time_step', 0.02);
    // From the start-up state the large step blows up the same figures every run; applied to the
    // running crowd, how many depends on the tick the change lands on.
    await page.click('#reset');
    for (const recovery of ['reset', 'demo-values']) {
      await waitInPage(page, () => views.panel().figuresBlownUp > 20, 120000);
      const frames = await page.evaluate(() => window.probe.frames);
      await waitForFrames(page, frames + 30);  // drawn on
      await waitInPage(page, () => /^\d+ of the 100 figures blew up and vanished/.test(
          document.getElementById('blown-up').textContent), 10000);
      const named = Number((await notice()).split(' ')[0]);
      assert.ok(named > 20 && named <= 100, `${named} figures named`);
      if (recovery === 'reset') {
        plottedBlowsUp = await page.evaluate(() => Array.from({length: 96}, (_, r) => r).find(
            (r) => !Number.isFinite(views.figure(r).angles[0])));
      } else {
        await waitInPage(page, () => window.energyPlot.high > 1e6, 30000);
        await page.evaluate(() => { window.plotText = []; });
        await waitInPage(page, () => window.plotText.some((t) => / J$/.test(t.text)), 10000);
        const labels = await page.evaluate(() => window.plotText.filter((t) => / J$/.test(t.text)));
        assert.ok(labels.some((t) => /^-?\d(\.\d)?e\d+ J$/.test(t.text)), `labels ${labels.map((t) => t.text)}`);
        for (const t of labels) assert.ok(t.from >= 0 && t.to <= t.width, `"${t.text}" is cut`);
        await noticeSeenOnFiveScreens(page);
        blownOnBall = await page.evaluate(() => Array.from({length: 96}, (_, r) => r).filter(
            (r) => !Number.isFinite(views.figure(r).angles[0])).slice(0, 8));
        assert.deepEqual(await orangeOf(page, blownOnBall), blownOnBall.map(() => 0),
                         `the blown-up figures ${blownOnBall} are drawn`);
      }
      await page.click(`#${recovery}`);
      assert.equal(await blownUp(), 0, `${recovery} left figures blown up`);
      if (recovery === 'reset') {  // the same figures blow up again: plot one of them
        await page.select('#row', String(Math.floor(plottedBlowsUp / 10)));
        await page.select('#column', String(plottedBlowsUp % 10));
      }
      await waitInPage(page, () => document.getElementById('blown-up').hidden, 10000);
    }
    assert.deepEqual(await lab(page), [0, 0.0105, 9.80665, 1, 100]);
    assert.ok((await orangeOf(page, blownOnBall)).some((count) => count > 20),
              `none of the figures ${blownOnBall} came back in view`);
    const ticksThen = await ticks(page);
    await waitInPage(page, (t) => window.energyPlot.tick > t + 50, 30000, ticksThen);
    const axis = await page.evaluate(() => [window.energyPlot.low, window.energyPlot.high]);
    assert.ok(axis[1] - axis[0] < 1e4, `the axis did not fit again: ${axis}`);
    const frames = await page.evaluate(() => window.probe.frames);
    await waitForFrames(page, frames + 100);
    assert.equal(await blownUp(), 0, 'blown up again with the demo values');
  },
};

await runCheck(checks);
