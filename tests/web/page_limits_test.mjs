// What a script (or a flood of clicks) can send the page's functions, in Debian's Chromium,
// headless: the page stays responsive and the view stays finite.
//
//   node page_limits_test.mjs CHECK WEB_DIR
//
// Every page a check opens must leave its console free of errors and warnings.

import assert from 'node:assert/strict';
import {runCheck, assertQuiet, heldFrame, runTo} from './browser.mjs';

const ticks = (page) => page.evaluate(() => views.panel().tick);
const camera = (page) => page.evaluate(() => (({x, y, z, yaw, pitch}) => [x, y, z, yaw, pitch])(views.camera()));

const checks = {
  // A million single steps sent at once while paused: each frame runs at most a thousand ticks,
  // so the tab keeps drawing instead of freezing for minutes.
  async millionStepsRunAThousandAFrame({open}) {
    const run = await open({holdAt: 5});
    const {page} = run;
    await heldFrame(page);
    await page.click('#pause');
    const start = await ticks(page);
    await page.evaluate(() => { for (let i = 0; i < 1e6; ++i) Module._papercrowd_step(); });
    for (let frame = 6; frame <= 8; ++frame) {
      await runTo(page, frame);
      assert.equal(await ticks(page), start + 1000 * (frame - 5), `ticks after frame ${frame}`);
    }
    assertQuiet(run);
    await run.browser.close();
  },

  // Drags by infinite and not-a-number amounts leave the camera where it was; one by an absurd
  // finite amount leaves it finite; and the next move of the same drag turns the view by its
  // 0.005 rad per canvas pixel, as if nothing had come before.
  async nonFiniteDragsLeaveTheViewAlone({open}) {
    const run = await open({holdAt: 3});
    const {page} = run;
    await heldFrame(page);
    const dragBy = (dx, dy) => page.evaluate((x, y) => Module._papercrowd_drag_by(Number(x), Number(y)),
                                             String(dx), String(dy));
    await page.evaluate(() => Module._papercrowd_drag_start());
    const before = await camera(page);
    for (const [dx, dy] of [['Infinity', 0], [0, '-Infinity'], ['NaN', 'NaN'], ['NaN', 3],
                            [2, 'Infinity']]) {
      await dragBy(dx, dy);
      assert.deepEqual(await camera(page), before, `a drag by (${dx}, ${dy}) moved the camera`);
    }
    await dragBy(1e300, -1e300);
    assert.ok((await camera(page)).every(Number.isFinite), 'a drag by 1e300 made the camera non-finite');
    for (const [dx, dy] of [['NaN', 0], [0, 'Infinity']]) {
      await dragBy(dx, dy);
      const [, , , yaw, pitch] = await camera(page);
      await dragBy(50, 0);
      const [, , , turnedYaw, turnedPitch] = await camera(page);
      assert.ok(Math.abs(yaw - turnedYaw - 0.25) < 1e-6, `after (${dx}, ${dy}): turned ${yaw - turnedYaw} rad`);
      assert.equal(turnedPitch, pitch);
    }
    assertQuiet(run);
    await run.browser.close();
  },
};

await runCheck(checks);
