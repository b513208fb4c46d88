// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

// The page in a browser that offers no WebGL: the renderer cannot be created.
import assert from "node:assert/strict";
import { after, it } from "node:test";
import * as web from "./browser.mjs";

let server, browser;
after(async () => {
  await browser?.close();
  await server?.close();
});

it("without WebGL, shows the renderer's error line on the page and the console, exits with 1, and draws nothing", async () => {
  server = await web.serve(web.distFolder());
  browser = await web.launch({ webgl: false });
  const run = await web.open(browser, server.url);
  // Once the program has exited (null before: WebDriver has no undefined),
  // nothing more can come; what it printed before has reached this process
  // before the status that the wait reads.
  const status = () => run.page.evaluate(() => window.velmora6ExitStatus ?? null);
  assert.ok(
    await web.until(async () => (await status()) !== null, 30_000),
    `no exit within 30 s; the console: ${JSON.stringify(await run.console())}`,
  );
  assert.equal(await status(), 1, "the exit status");
  const lines = await run.console();
  assert.equal(lines.length, 1, `one line only: ${JSON.stringify(lines)}`);
  assert.match(lines[0], /^Error in CSDL::CreateRenderer : ./);

  // The same line, in place of the loading message, where a visitor reads it.
  const alert = await web.element(run.page, '[role="alert"]');
  assert.equal(alert?.text, lines[0]);
  assert.ok(alert.visible, "the error line is not shown");
  const { box } = alert;
  const viewport = web.DESKTOP.viewport;
  assert.ok(
    box.x >= 0 &&
      box.y >= 0 &&
      box.x + box.width <= viewport.width &&
      box.y + box.height <= viewport.height,
    `the error line ${JSON.stringify(box)} is not all inside the ${JSON.stringify(viewport)} viewport`,
  );
  assert.equal(
    await run.page.evaluate(() => document.body.innerText.includes("Loading")),
    false,
    "still says it is loading",
  );

  // Under the line, the canvas is untouched.
  assert.deepEqual(await web.presents(run), []);
  await run.page.evaluate(async () => {
    document.querySelector('[role="alert"]').hidden = true;
    await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  });
  const shot = await web.capture(run.page);
  assert.equal(shot.whites + shot.others, 0, `drawn on: ${web.summary(shot)}`);
});
