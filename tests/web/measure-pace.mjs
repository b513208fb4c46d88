// Measures the page's pace in headless Chromium: how long from the start of
// the navigation until the canvas first shows the finished figure.
//
//   node measure-pace.mjs DIST [RUNS]
//
// Each run opens the page served from DIST in a new tab and is described on
// standard error; the last line on standard output is the median in seconds.
// Screenshots take the browser's time, so none is taken before 6.5 s, when
// the figure cannot be complete yet; after that they follow each other
// (about 0.1 s apart here), and the completion is placed between the last
// capture without the figure and the first with it.
import * as web from "./browser.mjs";

const [dist, runs = "3"] = process.argv.slice(2);
if (!dist) {
  console.error("usage: node measure-pace.mjs DIST [RUNS]");
  process.exit(2);
}

const seconds = (ms) => (ms / 1000).toFixed(2);
const server = await web.serve(dist);
const chromium = await web.launch();
try {
  const golden = await web.goldenFigure(chromium);
  const durations = [];
  for (let i = 1; i <= Number(runs); ++i) {
    const run = await web.open(chromium, server.url);
    const captures = await web.watchUntilComplete(run, golden, { timeoutMs: 60_000, fromMs: 6_500 });
    if (!captures.at(-1).complete || captures.length < 2)
      throw new Error(`run ${i}: no completion seen between two captures: ${web.summary(captures.at(-1))}`);
    const after = captures.at(-2).asked;
    const before = captures.at(-1).delivered;
    // When the program's script had arrived, on the page's own clock.
    const loaded = await run.page.evaluate(
      () => performance.getEntriesByType("resource").find((entry) => entry.name.endsWith("/velmora6.js"))?.responseEnd);
    durations.push((after + before) / 2);
    console.error(`run ${i}: script loaded at ${seconds(loaded)} s, figure complete between ` +
      `${seconds(after)} and ${seconds(before)} s after the navigation began`);
    await run.page.close();
  }
  durations.sort((a, b) => a - b);
  console.log(seconds(durations[Math.floor(durations.length / 2)]));
} finally {
  await chromium.close();
  await server.close();
}
