// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

// The finished figure on screens of every kind, as Chromium's device
// emulation shows the served page: the whole canvas inside the viewport, at
// the scale that fits, every golden pixel there, and nothing smoothed.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import * as web from "./browser.mjs";

const PHONE = { isMobile: true, hasTouch: true };

// Each device loads the page at its first size; the sizes after it are the
// same page resized (a phone turned, a desktop window changed). `scale` is
// device pixels per canvas pixel: below a device pixel ratio of 2, the largest
// whole number that fits; from 2 on, all that fits in whole blocks of 4 x 3
// CSS pixels (on the upright phone, 97 blocks: 388 x 291).
const DEVICES = [
  {
    name: "phone at ratio 3, upright then turned",
    device: { ...PHONE, deviceScaleFactor: 3 },
    sizes: [
      { width: 390, height: 844, scale: (388 * 3) / 640 },
      { width: 844, height: 390, scale: (390 * 3) / 480 },
    ],
  },
  {
    name: "narrowest phone, at ratio 2",
    device: { ...PHONE, deviceScaleFactor: 2 },
    sizes: [{ width: 320, height: 568, scale: 1 }],
  },
  {
    name: "desktop at ratio 1, full HD, then 4K, then 1024 x 768",
    device: { deviceScaleFactor: 1 },
    sizes: [
      { width: 1920, height: 1080, scale: 2 },
      { width: 3840, height: 2160, scale: 4 },
      { width: 1024, height: 768, scale: 1 },
    ],
  },
  {
    name: "laptop at ratio 1.5",
    device: { deviceScaleFactor: 1.5 },
    sizes: [{ width: 1280, height: 720, scale: 2 }],
  },
  {
    name: "desktop at ratio 2",
    device: { deviceScaleFactor: 2 },
    sizes: [{ width: 1440, height: 900, scale: (900 * 2) / 480 }],
  },
];

// The animation's frames, and one more: the figure is complete and held.
const FINISHED = 361;

// Compares the viewport's screenshot with the golden figure scaled by
// `scale`, the canvas's top left corner at device pixel `box`: the canvas
// shows only black and white (nothing smoothed), and each canvas pixel's
// cell, sampled at its centre, is white exactly where the golden figure is;
// at a whole-number scale every device pixel of the cell is. Returns the first
// difference in words, or null.
function differenceFromFigure(shot, golden, box, scale) {
  const rgb = (x, y) => {
    const i = 4 * (y * shot.width + x);
    return [shot.data[i], shot.data[i + 1], shot.data[i + 2]];
  };
  const [right, bottom] = [
    box.x + Math.round(web.WIDTH * scale),
    box.y + Math.round(web.HEIGHT * scale),
  ];
  for (let y = box.y; y < bottom; ++y)
    for (let x = box.x; x < right; ++x) {
      const [r, g, b] = rgb(x, y);
      if (!(r === g && g === b && (r === 0 || r === 255)))
        return `device pixel ${x},${y} is ${[r, g, b]}`;
    }
  const whole = Number.isInteger(scale);
  const cell = whole ? Array.from({ length: scale }, (_, k) => k) : [0];
  const corner = (i) => (whole ? i * scale : Math.floor((i + 0.5) * scale));
  for (let y = 0; y < web.HEIGHT; ++y)
    for (let x = 0; x < web.WIDTH; ++x) {
      const expected = golden.white[y * web.WIDTH + x] === 1 ? 255 : 0;
      for (const dy of cell)
        for (const dx of cell) {
          const [left, top] = [box.x + corner(x) + dx, box.y + corner(y) + dy];
          if (rgb(left, top)[0] !== expected)
            return `canvas pixel ${x},${y} shows ${expected ? "black" : "white"} at device pixel ${left},${top}`;
        }
    }
  return null;
}

describe("the figure on every screen", { concurrency: true }, () => {
  let server, chromium, golden;
  before(async () => {
    server = await web.serve(web.distFolder());
    chromium = await web.launch();
    golden = await web.goldenFigure(chromium);
  });
  after(async () => {
    await chromium?.close();
    await server?.close();
  });

  for (const { name, device, sizes } of DEVICES) {
    it(name, async () => {
      const ratio = device.deviceScaleFactor;
      const [first] = sizes;
      const run = await web.open(chromium, server.url, {
        ...device,
        viewport: { width: first.width, height: first.height },
      });
      try {
        assert.ok(
          await web.presented(run.page, FINISHED, 60_000),
          `not finished within 60 s; the console: ${JSON.stringify(run.console)}`,
        );
        for (const { width, height, scale } of sizes) {
          const at = `at ${width} x ${height}`;
          if (width !== first.width || height !== first.height) {
            await run.page.setViewportSize({ width, height });
            // The held figure is presented again every 20 ms.
            const count = (await web.presents(run.page)).length;
            assert.ok(await web.presented(run.page, count + 2, 10_000), `${at}: no more frames`);
          }
          const css = await run.page.locator("#canvas").boundingBox();
          assert.ok(
            css.x >= 0 && css.y >= 0 && css.x + css.width <= width && css.y + css.height <= height,
            `${at}: the canvas ${JSON.stringify(css)} is not all inside the viewport`,
          );
          const box = { x: Math.round(css.x * ratio), y: Math.round(css.y * ratio) };
          for (const [shown, canvas] of [
            [css.width, web.WIDTH],
            [css.height, web.HEIGHT],
          ])
            assert.ok(
              Math.abs(shown * ratio - canvas * scale) <= 1,
              `${at}: ${(shown * ratio).toFixed(2)} device pixels show ${canvas} canvas pixels, ` +
                `expected ${(canvas * scale).toFixed(2)}`,
            );
          const shot = await web.screenshot(run.page);
          assert.deepEqual(
            [shot.width, shot.height],
            [width * ratio, height * ratio],
            `${at}: the screenshot's size`,
          );
          assert.equal(differenceFromFigure(shot, golden, box, scale), null, at);
        }
        assert.deepEqual(run.console, []);
      } finally {
        await run.page.close();
      }
    });
  }
});
