// The page opened straight from disk (file://), where the browser fetches
// nothing: the program must load from the one script.
import assert from "node:assert/strict";
import { resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { after, it } from "node:test";
import * as web from "./browser.mjs";

let chromium;
after(async () => {
  await chromium?.close();
});

it("opened from disk, runs: the figure starts to grow, within the golden figure", async () => {
  chromium = await web.launch();
  const golden = await web.goldenFigure(chromium);
  const run = await web.open(chromium, pathToFileURL(resolve(web.distFolder(), "index.html")).href);
  let shot;
  assert.ok(await web.until(async () => (shot = await web.capture(run.page)).whites > 0, 30_000),
    `nothing drawn within 30 s; the console: ${JSON.stringify(run.console)}`);
  const outside = web.difference(shot, golden);
  assert.equal(outside.extra + shot.others, 0, `not a part of the figure: ${web.summary(shot)}`);
  assert.equal(await run.page.title(), "Velmora 6");
  assert.deepEqual(run.console, []);
});
