// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

// The folder as it ships, and its pages opened straight from disk (file://),
// where the browser fetches nothing: the one-file page runs; the hosted page,
// which would have to fetch its WebAssembly, says which file to open instead.
import assert from "node:assert/strict";
import { readdirSync } from "node:fs";
import { after, before, describe, it } from "node:test";
import * as web from "./browser.mjs";

const fromDisk = (file) => web.fromDisk(web.distFolder(), file);

describe("opened from disk", () => {
  let browser;
  before(async () => {
    browser = await web.launch();
  });
  after(async () => {
    await browser?.close();
  });

  it("the folder holds the two pages, what the hosted one loads, and LICENSE", () => {
    assert.deepEqual(readdirSync(web.distFolder()).sort(), [
      "LICENSE",
      "index.html",
      "velmora6-offline.html",
      "velmora6.js",
      "velmora6.wasm",
    ]);
  });

  it("velmora6-offline.html runs: the figure grows within the golden figure, and ends on it, every pixel", async () => {
    const golden = await web.goldenFigure(browser);
    const run = await web.open(browser, fromDisk("velmora6-offline.html"));
    // Until its first frame the page shows its loading line over the canvas,
    // in white: a capture before it would be the line's letters.
    assert.ok(
      await web.presented(run.page, 1, 30_000),
      `no frame within 30 s; the console: ${JSON.stringify(await run.console())}`,
    );
    let shot;
    assert.ok(
      await web.until(async () => (shot = await web.capture(run.page)).whites > 0, 30_000),
      `nothing drawn within 30 s; the console: ${JSON.stringify(await run.console())}`,
    );
    const outside = web.difference(shot, golden);
    assert.equal(
      outside.extra + shot.others,
      0,
      `not a part of the figure: ${web.summary(shot)}, ${JSON.stringify(outside)}`,
    );
    const last = (await web.readBackUntilComplete(run, golden, { timeoutMs: 60_000 })).at(-1);
    assert.ok(
      web.isFigure(last, golden),
      `${web.summary(last)}: ` + JSON.stringify(web.difference(last, golden)),
    );
    assert.equal(await run.page.evaluate(() => document.title), "Velmora 6");
    assert.deepEqual(await run.console(), []);
    assert.deepEqual(
      await run.page.evaluate(() => performance.getEntriesByType("resource").map((r) => r.name)),
      [],
      "fetched files of its own",
    );
  });

  it("index.html says to open velmora6-offline.html", async () => {
    const run = await web.open(browser, fromDisk("index.html"));
    let alert;
    assert.ok(
      await web.until(
        async () => (alert = await web.element(run.page, '[role="alert"]')) !== null,
        30_000,
      ),
      "no alert within 30 s",
    );
    assert.match(alert.text, /open velmora6-offline\.html/);
    assert.ok(alert.visible);
  });
});
