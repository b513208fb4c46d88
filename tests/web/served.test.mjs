// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

// The page served over http, watched from its first frame to the figure it
// holds at the end.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { readFileSync } from "node:fs";
import { gzipSync } from "node:zlib";
import * as web from "./browser.mjs";

// Each frame but the last is followed by the frame delay: the last frame,
// the figure complete, cannot be presented sooner than this after the first.
const PURE_DELAY_MS = (web.FRAMES - 1) * web.FRAME_DELAY_MS;
// What a first visit may transfer: every file the page loads, gzipped as a
// static server would send it (here at level 9).
const WEIGHT_LIMIT = 100_000;

describe("the page served over http", () => {
  let server, browser, golden, run, captures, frames, held, times;

  before(async () => {
    server = await web.serve(web.distFolder());
    browser = await web.launch();
    golden = await web.goldenFigure(browser);
    run = await web.open(browser, server.url);
    // Until the first frame, the loading line covers the canvas.
    assert.ok(
      await web.presented(run.page, 1, 30_000),
      `no frame within 30 s; the console: ${JSON.stringify(await run.console())}`,
    );
    // What is on screen, and what each present drew, watched side by side.
    [captures, frames] = await Promise.all([
      web.watchUntilComplete(run, golden, { timeoutMs: 60_000 }),
      web.readBackUntilComplete(run, golden, { timeoutMs: 60_000 }),
    ]);
    times = await web.presents(run);
    // The hold phase goes on presenting the finished figure.
    const more = times.length + 2;
    assert.ok(await web.presented(run.page, more, 10_000), `not ${more} presents within 10 s`);
    held = await web.capture(run.page);
  });

  after(async () => {
    await browser?.close();
    await server?.close();
  });

  it('is titled "Velmora 6", prints nothing and ends on the golden figure, every pixel', async () => {
    assert.equal(await run.page.evaluate(() => document.title), "Velmora 6");
    const last = captures.at(-1);
    assert.ok(
      last.complete,
      `no golden figure within 60 s; the last capture: ${web.summary(last)}, ` +
        JSON.stringify(web.difference(last, golden)),
    );
    assert.equal(held.width, web.WIDTH);
    assert.equal(held.height, web.HEIGHT);
    assert.ok(
      web.isFigure(held, golden),
      `held: ${web.summary(held)}, ` + JSON.stringify(web.difference(held, golden)),
    );
    assert.deepEqual(await run.console(), []);
  });

  it("says it is loading until its first frame is on screen, and then no more", async () => {
    assert.equal(
      await run.page.evaluate(() => window.velmora6StatusAtFirstPresent),
      "Loading Velmora 6…",
    );
    const status = await web.element(run.page, "#status");
    assert.equal(status.visible, false, `still shown: ${status.text}`);
  });

  it("is an image to a screen reader, described", async () => {
    const { role, name } = await run.page.accessible("#canvas");
    assert.equal(role, "img");
    assert.match(name, /nineteen white ellipses around one centre/i);
  });

  it(`transfers at most ${WEIGHT_LIMIT / 1000} kB gzipped`, async () => {
    // What the server was asked for, and the files it sent: the page given
    // to an engine that cannot run a script before the page's own is a copy
    // (browser.mjs), and the files are weighed as they ship.
    const files = server.requests.map(({ path, status }) => {
      const body = readFileSync(`${web.distFolder()}/${path === "/" ? "index.html" : path}`);
      return { path, status, bytes: body.length, gzipped: gzipSync(body, { level: 9 }).length };
    });
    const names = files.map((file) => file.path).sort();
    assert.deepEqual(names, ["/", "/velmora6.js", "/velmora6.wasm"]);
    assert.deepEqual(
      files.filter((file) => file.status !== 200),
      [],
      "not sent whole",
    );
    const total = files.reduce((sum, file) => sum + file.gzipped, 0);
    assert.ok(total <= WEIGHT_LIMIT, `${total} bytes gzipped: ${JSON.stringify(files)}`);
  });

  it("draws every frame with its known count of white pixels, and holds the last", async () => {
    const known = await web.knownWhites();
    assert.equal(known.length, web.FRAMES);
    const whites = await web.whitesAtPresents(run.page);
    assert.ok(whites.length > known.length, `${whites.length} presents`);
    const wrong = known.findIndex((count, i) => whites[i] !== count);
    assert.equal(
      wrong,
      -1,
      `frame ${wrong + 1}: ${whites[wrong]} white pixels, expected ${known[wrong]}`,
    );
    const held = whites.slice(known.length);
    assert.deepEqual(new Set(held), new Set([known.at(-1)]), "the hold phase's presents");
  });

  it(`grows at its pace: every capture and every present adds to the last within the figure, complete no sooner than ${PURE_DELAY_MS / 1000} s after its first frame`, () => {
    for (const pictures of [captures, frames]) growsWithin(pictures, golden);
    // Seen while it grew, not only at its ends.
    const growing = new Set(
      frames.filter((frame) => frame.whites > 0 && !frame.complete).map((frame) => frame.whites),
    );
    assert.ok(growing.size >= 10, `only ${growing.size} different part-drawn presents read back`);
    // Timed from the first frame, not from the navigation: the page's
    // loading would hide a pace too fast.
    const [first] = times;
    const last = times[web.FRAMES - 1] - first;
    assert.ok(
      last >= PURE_DELAY_MS,
      `the ${web.FRAMES}th present ${last.toFixed(0)} ms after the first`,
    );
    const lastIncomplete = captures.at(-2).asked - first;
    assert.ok(
      lastIncomplete >= PURE_DELAY_MS,
      `complete too soon: still incomplete only in a capture asked for ${lastIncomplete.toFixed(0)} ms after the first present`,
    );
  });
});

// Each picture in turn holds only pixels of the figure, black and white
// alone, and keeps every white pixel of the one before.
function growsWithin(pictures, golden) {
  let previous = null;
  for (const shot of pictures) {
    const outside = web.difference(shot, golden);
    assert.equal(
      outside.extra,
      0,
      `white outside the figure at ${outside.firstExtra}: ${web.summary(shot)}`,
    );
    assert.equal(shot.others, 0, `not only black and white: ${web.summary(shot)}`);
    if (previous) {
      const lost = web.difference(previous, shot);
      assert.equal(
        lost.extra,
        0,
        `${lost.firstExtra} went dark: ${web.summary(previous)}, then ${web.summary(shot)}`,
      );
    }
    previous = shot;
  }
}
