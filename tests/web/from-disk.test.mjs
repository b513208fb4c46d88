// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

// The folder as it ships, and its pages opened straight from disk (file://),
// where the browser fetches nothing: the one-file page runs; the hosted page,
// which would have to fetch its WebAssembly, says which file to open instead.
import assert from "node:assert/strict";
import { readdirSync } from "node:fs";
import { resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { after, before, describe, it } from "node:test";
import * as web from "./browser.mjs";

const fromDisk = (file) => pathToFileURL(resolve(web.distFolder(), file)).href;

describe("opened from disk", () => {
  let chromium;
  before(async () => {
    chromium = await web.launch();
  });
  after(async () => {
    await chromium?.close();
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

  it("velmora6-offline.html runs: the figure starts to grow, within the golden figure", async () => {
    const golden = await web.goldenFigure(chromium);
    const run = await web.open(chromium, fromDisk("velmora6-offline.html"));
    let shot;
    assert.ok(
      await web.until(async () => (shot = await web.capture(run.page)).whites > 0, 30_000),
      `nothing drawn within 30 s; the console: ${JSON.stringify(run.console)}`,
    );
    const outside = web.difference(shot, golden);
    assert.equal(outside.extra + shot.others, 0, `not a part of the figure: ${web.summary(shot)}`);
    assert.equal(await run.page.title(), "Velmora 6");
    assert.deepEqual(run.console, []);
    assert.deepEqual(
      await run.page.evaluate(() => performance.getEntriesByType("resource").map((r) => r.name)),
      [],
      "fetched files of its own",
    );
  });

  it("index.html says to open velmora6-offline.html", async () => {
    const run = await web.open(chromium, fromDisk("index.html"));
    const alert = run.page.getByRole("alert");
    await alert.waitFor({ timeout: web.scaled(30_000) });
    assert.match(await alert.textContent(), /open velmora6-offline\.html/);
    assert.ok(await alert.isVisible());
  });
});
