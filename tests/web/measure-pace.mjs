// Measures the page's animation in headless Chromium as a user sees it: from
// the first frame on the canvas to the finished figure. Prints, for each run,
//   browser <seconds to the first frame> <seconds from it to the figure>
// the same line as the window programs' pace meter.
//
//   node measure-pace.mjs DIST [RUNS]
//
// Screenshots take the browser's time, so they are taken only until the first
// frame shows and again from 6.5 s, when the figure cannot be complete yet;
// each moment is placed between the last capture without it and the first
// with it (captures are about 0.1 s apart here).
import * as web from "./browser.mjs";

const [dist, runs = "3"] = process.argv.slice(2);
if (!dist) {
  console.error("usage: node measure-pace.mjs DIST [RUNS]");
  process.exit(2);
}

const between = (before, after) => (before.asked + after.delivered) / 2;

async function firstFrame(run, timeoutMs) {
  let before = { asked: 0 };
  for (;;) {
    const shot = await web.capture(run.page);
    shot.asked -= run.start;
    shot.delivered -= run.start;
    if (shot.whites > 0) return between(before, shot);
    if (shot.delivered > timeoutMs) throw new Error("no frame on the canvas");
    before = shot;
  }
}

const server = await web.serve(dist);
const chromium = await web.launch();
try {
  const golden = await web.goldenFigure(chromium);
  for (let i = 1; i <= Number(runs); ++i) {
    const run = await web.open(chromium, server.url);
    const first = await firstFrame(run, 30_000);
    const captures = await web.watchUntilComplete(run, golden, { timeoutMs: 60_000, fromMs: 6_500 });
    if (!captures.at(-1).complete || captures.length < 2)
      throw new Error(`run ${i}: no completion seen between two captures: ${web.summary(captures.at(-1))}`);
    const done = between(captures.at(-2), captures.at(-1));
    console.log(`browser ${(first / 1000).toFixed(3)} ${((done - first) / 1000).toFixed(3)}`);
    await run.page.close();
  }
} finally {
  await chromium.close();
  await server.close();
}
