// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

// Measures the page's animation in headless Chromium as a user sees it: from
// the first frame on the canvas to the finished figure. Prints, for each run,
//   browser <seconds to the first frame> <seconds from it to the figure>
// the same line as the window programs' pace meter. Then, timed alike by the
// page's own record of its presents (no screenshots, which take the
// browser's time), the program's 360 frames and those of FLOOR, a page that
// only presents (bench/PresentFloor.cpp), as
//   browser-presents <seconds to the first present> <first to 360th present>
//   browser-floor    <same>
//
//   node measure-pace.mjs DIST [RUNS [FLOOR]]
//
// FLOOR is the floor page's .html. Screenshots are taken only until the first
// frame shows and again from 6.5 s after it, when the figure cannot be
// complete yet; each moment is placed between the last capture without it and
// the first with it (captures are about 0.1 s apart here).
import { basename, dirname } from "node:path";
import * as web from "./browser.mjs";

const [dist, runs = "3", floor] = process.argv.slice(2);
if (!dist) {
  console.error("usage: node measure-pace.mjs DIST [RUNS [FLOOR]]");
  process.exit(2);
}
const FRAMES = web.FRAMES;

const between = (before, after) => (before.asked + after.delivered) / 2;

async function firstFrame(run, timeoutMs) {
  let before = { asked: 0 };
  for (;;) {
    const shot = await web.capture(run.page);
    shot.asked -= run.start;
    shot.delivered -= run.start;
    if (shot.whites > 0) return between(before, shot);
    if (shot.delivered > web.scaled(timeoutMs)) throw new Error("no frame on the canvas");
    before = shot;
  }
}

// Opens URL and waits for its 360 frames; prints NAME, the first present's
// time since the navigation began and the time from it to the 360th.
async function byPresents(chromium, name, url) {
  const run = await web.open(chromium, url);
  if (!(await web.presented(run.page, FRAMES, 60_000)))
    throw new Error(`${name}: not ${FRAMES} frames within 60 s`);
  const times = await web.presents(run);
  console.log(
    `${name} ${(times[0] / 1000).toFixed(3)} ${((times[FRAMES - 1] - times[0]) / 1000).toFixed(3)}`,
  );
  await run.page.close();
}

const server = await web.serve(dist);
const floorServer = floor && (await web.serve(dirname(floor), { page: basename(floor) }));
const chromium = await web.launch();
try {
  const golden = await web.goldenFigure(chromium);
  for (let i = 1; i <= Number(runs); ++i) {
    const run = await web.open(chromium, server.url);
    const first = await firstFrame(run, 30_000);
    const captures = await web.watchUntilComplete(run, golden, {
      timeoutMs: 60_000,
      fromMs: first + 6_500,
    });
    if (!captures.at(-1).complete || captures.length < 2)
      throw new Error(
        `run ${i}: no completion seen between two captures: ${web.summary(captures.at(-1))}`,
      );
    const done = between(captures.at(-2), captures.at(-1));
    console.log(`browser ${(first / 1000).toFixed(3)} ${((done - first) / 1000).toFixed(3)}`);
    await run.page.close();
  }
  for (let i = 1; i <= Number(runs); ++i) {
    await byPresents(chromium, "browser-presents", server.url);
    if (floorServer) await byPresents(chromium, "browser-floor", floorServer.url + basename(floor));
  }
} finally {
  await chromium.close();
  await server.close();
  await floorServer?.close();
}
