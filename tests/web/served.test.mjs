// The page served over http, watched from its first frame to the figure it
// holds at the end.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import * as web from "./browser.mjs";

// 360 frames, each followed by a 20 ms delay: the animation cannot be over
// sooner than this after the page started.
const PURE_DELAY_MS = 360 * 20;

describe("the page served over http", () => {
  let server, chromium, golden, run, captures, held;

  before(async () => {
    server = await web.serve(web.distFolder());
    chromium = await web.launch();
    golden = await web.goldenFigure(chromium);
    run = await web.open(chromium, server.url);
    captures = await web.watchUntilComplete(run, golden, { timeoutMs: 60_000 });
    // The hold phase goes on presenting the finished figure.
    await run.page.waitForTimeout(1000);
    held = await web.capture(run.page);
  });

  after(async () => {
    await chromium?.close();
    await server?.close();
  });

  it('is titled "Velmora 6", prints nothing and ends on the golden figure, every pixel', async () => {
    assert.equal(await run.page.title(), "Velmora 6");
    const last = captures.at(-1);
    assert.ok(last.complete, `no golden figure within 60 s; the last capture: ${web.summary(last)}`);
    assert.equal(held.width, web.WIDTH);
    assert.equal(held.height, web.HEIGHT);
    assert.ok(web.isFigure(held, golden), `a second later: ${web.summary(held)}, ` +
      JSON.stringify(web.difference(held, golden)));
    assert.deepEqual(run.console, []);
  });

  it(`grows at its pace: every capture adds to the last within the figure, complete no sooner than ${PURE_DELAY_MS / 1000} s`, () => {
    let previous = null;
    for (const shot of captures) {
      const outside = web.difference(shot, golden);
      assert.equal(outside.extra, 0, `white outside the figure at ${outside.firstExtra}: ${web.summary(shot)}`);
      assert.equal(shot.others, 0, `not only black and white: ${web.summary(shot)}`);
      if (previous) {
        const lost = web.difference(previous, shot);
        assert.equal(lost.extra, 0, `${lost.firstExtra} went dark: ${web.summary(previous)}, then ${web.summary(shot)}`);
      }
      previous = shot;
    }
    // Seen while it grew, not only at its ends.
    const growing = new Set(captures.filter((shot) => shot.whites > 0 && !shot.complete).map((shot) => shot.whites));
    assert.ok(growing.size >= 10, `only ${growing.size} different part-drawn captures`);
    const lastIncomplete = captures.at(-2);
    assert.ok(lastIncomplete.asked >= PURE_DELAY_MS,
      `complete too soon: still incomplete only in a capture asked for at ${lastIncomplete.asked.toFixed(0)} ms`);
  });
});
