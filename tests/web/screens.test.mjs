// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

// The finished figure on screens of every kind, as each engine shows the
// served page at the sizes and device pixel ratios that it can be given: the
// whole canvas inside the viewport, at the scale that fits, every golden
// pixel there, and nothing smoothed unless it is shrunk (or the engine
// smooths it whatever the page asks: browser.mjs, filters). Only Chromium
// emulates a phone (touch, its viewport); elsewhere a phone is a window of its
// size at its ratio.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import * as web from "./browser.mjs";

const PHONE = { isMobile: true, hasTouch: true };

// Each device loads the page at its first size; the sizes after it are the
// same page resized (a phone turned, a desktop window changed). `scale` is
// device pixels per canvas pixel: below a device pixel ratio of 2, the largest
// whole number that fits; from 2 on, all that fits in whole blocks of 4 x 3
// CSS pixels (on the upright phone, 97 blocks: 388 x 291). Where the screen
// has 640 x 480 device pixels, the scale is at least 1 even in a smaller
// window, which then scrolls; only on a screen smaller than that does the
// figure shrink. The screen is `screen`, else the window's size in Chromium
// (whose resize makes it the new size: Playwright does so) and the engine's
// own elsewhere, larger than every window here.
const DEVICES = [
  {
    name: "phone at ratio 3, upright then turned",
    device: { ...PHONE, deviceScaleFactor: 3 },
    sizes: [
      { width: 390, height: 844, scale: (388 * 3) / web.WIDTH },
      { width: 844, height: 390, scale: (390 * 3) / web.HEIGHT },
    ],
  },
  {
    name: "narrowest phone, at ratio 2",
    device: { ...PHONE, deviceScaleFactor: 2 },
    sizes: [{ width: 320, height: 568, scale: 1 }],
  },
  {
    name: "desktop at ratio 1, a 500 x 400 window on full HD, then full HD, 4K, 1024 x 768",
    device: { deviceScaleFactor: 1, screen: { width: 1920, height: 1080 } },
    sizes: [
      { width: 500, height: 400, scale: 1 },
      { width: 1920, height: 1080, scale: 2 },
      { width: 3840, height: 2160, scale: 4 },
      { width: 1024, height: 768, scale: 1 },
    ],
  },
  {
    name: "a 600 x 420 screen",
    device: { deviceScaleFactor: 1, screen: { width: 600, height: 420 } },
    sizes: [{ width: 600, height: 420, scale: 420 / web.HEIGHT }],
  },
  {
    name: "laptop at ratio 1.5",
    device: { deviceScaleFactor: 1.5 },
    sizes: [{ width: 1280, height: 720, scale: 2 }],
  },
  {
    name: "desktop at ratio 2",
    device: { deviceScaleFactor: 2 },
    sizes: [{ width: 1440, height: 900, scale: (900 * 2) / web.HEIGHT }],
  },
];

// The animation's frames, and one more: the figure is complete and held.
const FINISHED = web.FRAMES + 1;

// Compares a screenshot of the viewport with the golden figure scaled by
// `scale`, the canvas's top left corner at device pixel `box` (outside the
// screenshot when the page is scrolled). Every device pixel around the canvas
// is black, and every one on it grey (red, green and blue alike). Where the
// engine shows the canvas pixelated (enlarged, as the page asks), the canvas
// shows only black and white, and each canvas pixel's cell, sampled at its
// centre, is white exactly where the golden figure is; at a whole-number scale
// every device pixel of the cell is. Where it filters the canvas (shrunk, and
// enlarged in an engine that ignores the page's request), every device pixel
// is as sampledFigure says. Only the part of the canvas inside the screenshot
// is compared. Returns the first difference in words, or null.
function differenceFromFigure(shot, golden, box, scale) {
  const rgb = (x, y) => {
    const i = 4 * (y * shot.width + x);
    return [shot.data[i], shot.data[i + 1], shot.data[i + 2]];
  };
  const [right, bottom] = [
    box.x + Math.round(web.WIDTH * scale),
    box.y + Math.round(web.HEIGHT * scale),
  ];
  const { slack } = web.engine.filters;
  const filter = web.engine.filters[scale < 1 ? "shrunk" : "enlarged"];
  for (let y = 0; y < shot.height; ++y)
    for (let x = 0; x < shot.width; ++x) {
      const [r, g, b] = rgb(x, y);
      const onCanvas = x >= box.x && x < right && y >= box.y && y < bottom;
      if (!onCanvas && r + g + b !== 0)
        return `device pixel ${x},${y}, beside the canvas, is ${[r, g, b]}, not black`;
      if (onCanvas && !(r === g && g === b && (filter !== "pixelated" || r === 0 || r === 255)))
        return `device pixel ${x},${y} is ${[r, g, b]}`;
    }
  if (filter !== "pixelated") {
    for (let y = Math.max(0, box.y); y < Math.min(bottom, shot.height); ++y)
      for (let x = Math.max(0, box.x); x < Math.min(right, shot.width); ++x) {
        const [shown] = rgb(x, y);
        const { level, exact } = sampledFigure(
          golden,
          (x - box.x + 0.5) / scale,
          (y - box.y + 0.5) / scale,
        );
        if (exact ? shown !== level : filter === "bilinear" && Math.abs(shown - level) > slack)
          return `device pixel ${x},${y} is ${shown}, not ${exact ? level : level.toFixed(2)}`;
      }
    return null;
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
          if (left < 0 || top < 0 || left >= shot.width || top >= shot.height) continue;
          if (rgb(left, top)[0] !== expected)
            return `canvas pixel ${x},${y} shows ${expected ? "black" : "white"} at device pixel ${left},${top}`;
        }
    }
  return null;
}

// The grey level that the figure, sampled bilinearly, shows at canvas point
// u,v (in canvas pixels from its top left corner): the four canvas pixels
// whose centres lie around the point, each weighted by its nearness along
// each axis, the edge's pixels standing for those beyond it. Chromium samples
// a shrunk canvas so (no mipmaps), and WebKitGTK an enlarged one. Where the
// four are alike, the device pixel is exactly black or white (`exact`);
// elsewhere it is the blend rounded to one of 256 levels, half a level off at
// most, which the sampler's weights may tip further: the engine's slack
// (browser.mjs, filters) covers both. At 7/8 (600 x 420) the weights are odd
// fourteenths along each axis, so the faintest blend of white is 255/196 (1.3
// levels) from black and the strongest as far from white; enlarged by a whole
// number, the faintest is a sixteenth (16 levels). A blank canvas fails at
// every device pixel that shows any white. An engine that filters its own way
// ("own") is held only to the exact pixels, and a blend there is only grey.
function sampledFigure(golden, u, v) {
  const around = (p, size) => {
    const i = Math.floor(p - 0.5);
    const inside = (k) => Math.min(size - 1, Math.max(0, k));
    return [inside(i), inside(i + 1), p - 0.5 - i];
  };
  const [x0, x1, fx] = around(u, web.WIDTH);
  const [y0, y1, fy] = around(v, web.HEIGHT);
  const white = (x, y) => golden.white[y * web.WIDTH + x];
  const [a, b, c, d] = [white(x0, y0), white(x1, y0), white(x0, y1), white(x1, y1)];
  if (a === b && b === c && c === d) return { level: 255 * a, exact: true };
  const level = 255 * ((1 - fy) * ((1 - fx) * a + fx * b) + fy * ((1 - fx) * c + fx * d));
  return { level, exact: false };
}

// Where the canvas is, in CSS pixels of the viewport; how far the page
// scrolls; and whether its visitor may scroll it, on each axis: the window
// scrolls as the root element's overflow says, or the body's where the
// root's is visible.
function layout(page) {
  return page.evaluate(() => {
    const room = document.documentElement;
    const canvas = document.getElementById("canvas").getBoundingClientRect();
    const root = getComputedStyle(room);
    const shown = root.overflow === "visible" ? getComputedStyle(document.body) : root;
    const scrollable = (overflow) => overflow === "auto" || overflow === "scroll";
    return {
      canvas: { x: canvas.x, y: canvas.y, width: canvas.width, height: canvas.height },
      scrolls: { x: room.scrollWidth - room.clientWidth, y: room.scrollHeight - room.clientHeight },
      scrollable: { x: scrollable(shown.overflowX), y: scrollable(shown.overflowY) },
    };
  });
}

describe("the figure on every screen", { concurrency: true }, () => {
  let server, browser, golden;
  before(async () => {
    server = await web.serve(web.distFolder());
    browser = await web.launch();
    golden = await web.goldenFigure(browser);
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  for (const { name, device, sizes: all } of DEVICES) {
    // The sizes this engine can show the device at; the others are named.
    const sizes = all.filter((size) => !web.engine.cannot(device, size));
    const left = all.filter((size) => web.engine.cannot(device, size));
    const skip =
      sizes.length === 0 && left.map((size) => web.engine.cannot(device, size)).join("; ");
    it(name, { skip }, async (t) => {
      for (const size of left)
        t.diagnostic(`not at ${size.width} x ${size.height}: ${web.engine.cannot(device, size)}`);
      const ratio = device.deviceScaleFactor;
      const [first] = sizes;
      const run = await web.open(browser, server.url, {
        ...device,
        viewport: { width: first.width, height: first.height },
      });
      try {
        assert.ok(
          await web.presented(run.page, FINISHED, 60_000),
          `not finished within 60 s; the console: ${JSON.stringify(await run.console())}`,
        );
        for (const { width, height, scale } of sizes) {
          const at = `at ${width} x ${height}`;
          if (width !== first.width || height !== first.height) {
            await run.page.resize({ width, height });
            // The held figure is presented again every 20 ms.
            const count = (await web.presents(run)).length;
            assert.ok(await web.presented(run.page, count + 2, 10_000), `${at}: no more frames`);
          }
          const fitted = await layout(run.page);
          const css = fitted.canvas;
          for (const [shown, canvas] of [
            [css.width, web.WIDTH],
            [css.height, web.HEIGHT],
          ])
            assert.ok(
              Math.abs(shown * ratio - canvas * scale) <= 1,
              `${at}: ${(shown * ratio).toFixed(2)} device pixels show ${canvas} canvas pixels, ` +
                `expected ${(canvas * scale).toFixed(2)}`,
            );
          // The viewport's device pixels against the figure, the canvas's
          // corner at `view` (CSS pixels).
          const compare = async (view) => {
            const shot = await web.screenshot(run.page);
            assert.deepEqual(
              [shot.width, shot.height],
              [width * ratio, height * ratio],
              `${at}: the screenshot's size`,
            );
            const box = { x: Math.round(view.x * ratio), y: Math.round(view.y * ratio) };
            assert.equal(differenceFromFigure(shot, golden, box, scale), null, at);
          };
          // What the canvas holds, read back at its own 640 x 480: shrunk,
          // the screen shows it only blended.
          const own = await web.readBack(run.page);
          assert.deepEqual([own.width, own.height], [web.WIDTH, web.HEIGHT], `${at}: the canvas`);
          assert.ok(
            web.isFigure(own, golden),
            `${at}: the canvas holds ${web.summary(own)}: ` +
              JSON.stringify(web.difference(own, golden)),
          );
          if (css.width <= width && css.height <= height) {
            assert.ok(
              css.x >= 0 &&
                css.y >= 0 &&
                css.x + css.width <= width &&
                css.y + css.height <= height,
              `${at}: the canvas ${JSON.stringify(css)} is not all inside the viewport`,
            );
            assert.deepEqual(fitted.scrolls, { x: 0, y: 0 }, `${at}: the page scrolls`);
            // Centred: the margins on opposite sides differ by less than two
            // steps of the grid that the canvas is placed on (whole device
            // pixels below ratio 2, whole CSS pixels from it on).
            const grid = ratio >= 2 ? 1 : 1 / ratio;
            for (const [before, after, sides] of [
              [css.x, width - css.x - css.width, "left and right"],
              [css.y, height - css.y - css.height, "above and below"],
            ])
              assert.ok(
                Math.abs(before - after) < 2 * grid,
                `${at}: not centred: ${before} and ${after} CSS pixels ${sides}`,
              );
            await compare(css);
          } else {
            // Larger than the window: the visitor may scroll the page, and
            // scrolled to each end it shows one corner of the canvas, so that
            // a window at least half the canvas's size has shown all of it.
            // (Over the canvas, SDL takes the mouse wheel and the keys; the
            // scroll bars remain.)
            for (const axis of ["x", "y"])
              assert.ok(
                fitted.scrolls[axis] === 0 || fitted.scrollable[axis],
                `${at}: the page reaches ${fitted.scrolls[axis]} CSS pixels beyond the window ` +
                  `along ${axis}, but its visitor may not scroll there`,
              );
            for (const [end, shows] of [
              [0, (view) => view.x >= 0 && view.y >= 0],
              [1, (view) => view.x + view.width <= width && view.y + view.height <= height],
            ]) {
              // Scrolled, and drawn so: WebKit paints a scroll in frames of
              // its own, after the position is already read back.
              await run.page.evaluate(
                (to) => {
                  window.scrollTo(to.x, to.y);
                  return new Promise((resolve) =>
                    requestAnimationFrame(() => requestAnimationFrame(resolve)),
                  );
                },
                { x: end * fitted.scrolls.x, y: end * fitted.scrolls.y },
              );
              const view = (await layout(run.page)).canvas;
              assert.ok(
                shows(view),
                `${at}: scrolled to ${JSON.stringify(fitted.scrolls)} x ${end}, ` +
                  `the canvas ${JSON.stringify(view)} shows no corner`,
              );
              await compare(view);
            }
          }
        }
        assert.deepEqual(await run.console(), []);
      } finally {
        await run.page.close();
      }
    });
  }
});
