// The page in a browser that offers no WebGL: the renderer cannot be created.
import assert from "node:assert/strict";
import { after, it } from "node:test";
import * as web from "./browser.mjs";

let server, chromium;
after(async () => {
  await chromium?.close();
  await server?.close();
});

it("without WebGL, prints the renderer's error line on the console and draws nothing", async () => {
  server = await web.serve(web.distFolder());
  chromium = await web.launch({ webgl: false });
  const run = await web.open(chromium, server.url);
  const failed = /^Error in CSDL::CreateRenderer : ./;
  assert.ok(await web.until(() => run.console.some((line) => failed.test(line)), 30_000),
    `no error line within 30 s; the console: ${JSON.stringify(run.console)}`);
  // Time for anything that would still come.
  await run.page.waitForTimeout(1000);
  assert.equal(run.console.length, 1, `one line only: ${JSON.stringify(run.console)}`);
  const shot = await web.capture(run.page);
  assert.equal(shot.whites + shot.others, 0, `drawn on: ${web.summary(shot)}`);
});
