// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

// The browser build as a visitor sees it: the page served on loopback, opened
// in the system's headless Chromium (no GPU: WebGL runs on SwiftShader), and
// the canvas read back from screenshots of its element, as it is shown.
import { spawn } from "node:child_process";
import { once } from "node:events";
import { existsSync } from "node:fs";
import { readFile } from "node:fs/promises";
import { constants } from "node:os";
import { chromium } from "playwright-core";
import { PNG } from "pngjs";

const here = new URL(".", import.meta.url).pathname;

// A test ended by SIGTERM or SIGINT (a ^C) ends at once: Playwright's own
// handler closes Chromium, but the page's server would keep this process
// waiting. CTest's timeout sends SIGKILL, which no handler sees. Either way
// both die with this process (their parent-death signal: serve, chromium.sh).
for (const signal of ["SIGTERM", "SIGINT"])
  process.on(signal, () => process.exit(128 + constants.signals[signal]));
const GOLDEN_BMP = `${here}../support/figure.bmp`;
// chromium.sh runs VELMORA6_CHROMIUM, else Debian's Chromium.
const CHROMIUM = `${here}chromium.sh`;

const TIMEOUT_SCALE = Number(process.env.VELMORA6_TIMEOUT_SCALE || 1);
if (!Number.isInteger(TIMEOUT_SCALE) || TIMEOUT_SCALE < 1)
  throw new Error(
    `VELMORA6_TIMEOUT_SCALE is "${process.env.VELMORA6_TIMEOUT_SCALE}", not a whole number from 1`,
  );
// A bound of `ms` on an unloaded machine, multiplied by the whole number in
// VELMORA6_TIMEOUT_SCALE, which CTest sets on every test from the build's
// cache variable of that name (1 when unset), as it scales its own timeouts.
// Every wait of the browser tests is bounded through this; the functions here
// that take a `timeoutMs` scale it themselves.
export function scaled(ms) {
  return ms * TIMEOUT_SCALE;
}

// The figure's numbers, as every test of the program knows them: the
// constants of FigureFacts.h.
const FACTS = await readFile(`${here}../support/FigureFacts.h`, "utf8");
function fact(name) {
  const found = FACTS.match(new RegExp(`constexpr int ${name} = (\\d+);`));
  if (!found) throw new Error(`no ${name} in FigureFacts.h`);
  return Number(found[1]);
}
export const WIDTH = fact("kWidth");
export const HEIGHT = fact("kHeight");
export const FRAMES = fact("kAnimationFrames");
export const FRAME_DELAY_MS = fact("kFrameDelayMs");

// Serves DIR on a free loopback port with Python's http.server, the server the
// README names; `page` is the file that must be there. Resolves to
// { url, close }. The server dies with this process, however it dies.
export async function serve(dir, { page = "index.html" } = {}) {
  if (!existsSync(`${dir}/${page}`))
    throw new Error(`${dir} holds no ${page}: build it with scripts/build-web.sh`);
  const server = spawn(
    "setpriv",
    [
      ...["--pdeathsig", "KILL", "--"],
      ...["python3", "-u", "-m", "http.server", "--bind", "127.0.0.1", "-d", dir, "0"],
    ],
    {
      stdio: ["ignore", "pipe", "ignore"],
    },
  );
  const port = await new Promise((resolve, reject) => {
    let seen = "";
    server.stdout.on("data", (chunk) => {
      seen += chunk;
      const found = /port (\d+)/.exec(seen);
      if (found) resolve(found[1]);
    });
    server.on("exit", () =>
      reject(new Error(`python3 -m http.server ended before serving: ${seen}`)),
    );
  });
  return {
    url: `http://127.0.0.1:${port}/`,
    close: async () => {
      if (server.exitCode !== null || server.signalCode !== null) return;
      server.kill();
      await once(server, "exit");
    },
  };
}

// The network is closed here: nothing may reach out to the outside.
const QUIET = [
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--no-first-run",
  "--disable-quic",
];
// Without a GPU, WebGL has only SwiftShader, which Chromium uses only when
// asked. Playwright asks as well; the tests depend on it, so they say it too.
const SWIFTSHADER_WEBGL = ["--enable-unsafe-swiftshader", "--use-angle=swiftshader"];

// Headless Chromium from /usr/lib/chromium (through chromium.sh); never a
// downloaded browser. With
// webgl false, the page gets no WebGL context at all. Playwright gives each
// launch a fresh profile, and runs it without the sandbox, which root needs.
export function launch({ webgl = true } = {}) {
  return chromium.launch({
    executablePath: CHROMIUM,
    headless: true,
    chromiumSandbox: false,
    timeout: scaled(60_000),
    args: [...QUIET, ...(webgl ? SWIFTSHADER_WEBGL : ["--disable-webgl"])],
  });
}

// A desktop window that holds the canvas at one device pixel per canvas
// pixel. The page centres the canvas: with an even margin around it, its box
// lies on whole pixels and its screenshot is 640 x 480.
export const DESKTOP = { viewport: { width: 800, height: 600 }, deviceScaleFactor: 1 };

// In every page opened here, window.velmora6Presents lists the times
// (performance.now()) of the page's draw calls into WebGL: SDL draws one quad
// when it presents and nothing else, so these are the frames' presents. With
// the first comes what the page's status line said just then (null: hidden).
// window.velmora6ReadBack() resolves to the next present's pixels, read from
// WebGL's drawing buffer just after the draw (once the browser has shown
// them they are gone): one letter a pixel, rows from the top, w for white, b
// for black, o for anything else, with the buffer's width and height.
// window.velmora6WhitesAtPresent counts, for every present, the white pixels
// of the buffer just drawn. Once the program has exited,
// window.velmora6ExitStatus holds its status.
function recordPresents() {
  const presents = (window.velmora6Presents = []);
  const whites = (window.velmora6WhitesAtPresent = []);
  let readBack = null;
  window.velmora6ReadBack = () =>
    new Promise((resolve) => {
      readBack = resolve;
    });
  // Every present is read back, into one buffer kept from one to the next.
  let data = new Uint8Array(0);
  const readPixels = (gl) => {
    const [width, height] = [gl.drawingBufferWidth, gl.drawingBufferHeight];
    if (data.length !== 4 * width * height) data = new Uint8Array(4 * width * height);
    gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, data);
    return [width, height];
  };
  const countWhites = () => {
    let white = 0;
    for (let i = 0; i < data.length; i += 4)
      white += data[i] === 255 && data[i + 1] === 255 && data[i + 2] === 255;
    return white;
  };
  const letters = (width, height) => {
    const rows = [];
    for (let y = height - 1; y >= 0; --y) {
      let row = "";
      for (let i = 4 * y * width; i < 4 * (y + 1) * width; i += 4) {
        const [r, g, b] = [data[i], data[i + 1], data[i + 2]];
        row += r === g && g === b && (r === 0 || r === 255) ? (r ? "w" : "b") : "o";
      }
      rows.push(row);
    }
    return { width, height, pixels: rows.join("") };
  };
  const record = (original) =>
    function (...args) {
      if (presents.length === 0) {
        const status = document.getElementById("status");
        window.velmora6StatusAtFirstPresent = status && !status.hidden ? status.textContent : null;
      }
      presents.push(performance.now());
      const result = original.apply(this, args);
      const [width, height] = readPixels(this);
      whites.push(countWhites());
      if (readBack) {
        readBack(letters(width, height));
        readBack = null;
      }
      return result;
    };
  for (const context of [WebGLRenderingContext, WebGL2RenderingContext])
    for (const name of ["drawArrays", "drawElements"])
      context.prototype[name] = record(context.prototype[name]);

  // Emscripten ends the program by throwing an ExitStatus out of the import
  // that the program called to exit, and catches it itself: each import is
  // wrapped to see it go by.
  const seeExit = (imports) => {
    const seen = {};
    for (const [module, fields] of Object.entries(imports ?? {})) {
      seen[module] = { ...fields };
      for (const [name, field] of Object.entries(fields))
        if (typeof field === "function")
          seen[module][name] = function (...args) {
            try {
              return field.apply(this, args);
            } catch (error) {
              if (error?.name === "ExitStatus") window.velmora6ExitStatus = error.status;
              throw error;
            }
          };
    }
    return seen;
  };
  for (const name of ["instantiate", "instantiateStreaming"]) {
    const original = WebAssembly[name];
    WebAssembly[name] = (source, imports) => original(source, seeExit(imports));
  }
}

// Opens URL in a new page, as DEVICE (Playwright's page options: viewport,
// deviceScaleFactor, isMobile, hasTouch) shows it, with its console lines
// collected in `console` and the responses to what it loaded in `responses`.
// `start` is when the navigation began, on the clock of performance.now() in
// this process. Playwright's own waits are bounded at its 30 s, scaled.
export async function open(browser, url, device = DESKTOP) {
  const page = await browser.newPage(device);
  page.setDefaultTimeout(scaled(30_000));
  await page.addInitScript(recordPresents);
  const lines = [];
  const responses = [];
  page.on("console", (message) => lines.push(message.text()));
  page.on("response", (response) => responses.push(response));
  const start = performance.now();
  await page.goto(url);
  return { page, console: lines, responses, start };
}

// Resolves once the page has presented `count` frames and the browser has
// drawn the page since: the last of them is on screen. False after `timeoutMs`.
export async function presented(page, count, timeoutMs) {
  try {
    await page.waitForFunction((n) => window.velmora6Presents.length >= n, count, {
      timeout: scaled(timeoutMs),
    });
  } catch (error) {
    if (error.name === "TimeoutError") return false;
    throw error;
  }
  await page.evaluate(
    () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))),
  );
  return true;
}

// The times of `run`'s presents so far, in milliseconds since its start, as
// its captures' times are: the page's clock (performance.now() there) and
// this process's count from their own origins, both Unix times, so the
// difference of the origins puts the page's times on this clock.
export async function presents(run) {
  const [origin, times] = await run.page.evaluate(() => [
    performance.timeOrigin,
    window.velmora6Presents,
  ]);
  const shift = origin - performance.timeOrigin - run.start;
  return times.map((time) => time + shift);
}

// A picture with every pixel sorted: which are white, and how many are
// white, black or anything else.
function classify(png) {
  const { width, height, data } = png;
  const white = new Uint8Array(width * height);
  let whites = 0,
    blacks = 0,
    others = 0;
  for (let i = 0; i < width * height; ++i) {
    const r = data[4 * i],
      g = data[4 * i + 1],
      b = data[4 * i + 2];
    if (r === 255 && g === 255 && b === 255) {
      white[i] = 1;
      ++whites;
    } else if (r === 0 && g === 0 && b === 0) {
      ++blacks;
    } else {
      ++others;
    }
  }
  return { width, height, white, whites, blacks, others };
}

// The canvas as shown, with the times (performance.now()) at which the
// screenshot was asked for and delivered: what it shows was on screen at some
// moment between the two.
export async function capture(page) {
  const asked = performance.now();
  const png = await page.locator("#canvas").screenshot();
  return { asked, delivered: performance.now(), ...classify(PNG.sync.read(png)) };
}

// The canvas's own pixels at its next present, whatever size it is shown at,
// sorted as a capture's are.
export async function readBack(page) {
  const { width, height, pixels } = await page.evaluate(() => window.velmora6ReadBack());
  const white = new Uint8Array(width * height);
  let whites = 0,
    blacks = 0;
  for (let i = 0; i < pixels.length; ++i) {
    if (pixels[i] === "w") {
      white[i] = 1;
      ++whites;
    } else if (pixels[i] === "b") {
      ++blacks;
    }
  }
  return { width, height, white, whites, blacks, others: width * height - whites - blacks };
}

// The whole viewport as shown, in device pixels, decoded: { width, height, data }.
export async function screenshot(page) {
  return PNG.sync.read(await page.screenshot());
}

// The golden figure, decoded by the browser's own BMP reader and read back
// through a screenshot, the same way as the canvas.
export async function goldenFigure(browser) {
  const page = await browser.newPage({
    viewport: { width: WIDTH, height: HEIGHT },
    deviceScaleFactor: 1,
  });
  page.setDefaultTimeout(scaled(30_000));
  const bmp = (await readFile(GOLDEN_BMP)).toString("base64");
  await page.setContent(`<body style="margin:0"><img src="data:image/bmp;base64,${bmp}"></body>`);
  const png = await page.locator("img").screenshot();
  await page.close();
  return classify(PNG.sync.read(png));
}

// How `picture` differs from `golden`: white pixels that the golden figure
// lacks (`extra`) and golden white pixels that `picture` lacks (`missing`),
// each with the first such pixel as "x,y".
export function difference(picture, golden) {
  if (picture.width !== golden.width || picture.height !== golden.height)
    throw new Error(`${picture.width}x${picture.height} against ${golden.width}x${golden.height}`);
  const result = { extra: 0, missing: 0, firstExtra: null, firstMissing: null };
  const at = (i) => `${i % golden.width},${Math.floor(i / golden.width)}`;
  for (let i = 0; i < golden.white.length; ++i) {
    if (picture.white[i] && !golden.white[i]) {
      if (result.extra++ === 0) result.firstExtra = at(i);
    } else if (!picture.white[i] && golden.white[i]) {
      if (result.missing++ === 0) result.firstMissing = at(i);
    }
  }
  return result;
}

// Captures the canvas from `run`'s start until it shows the golden figure or
// `timeoutMs` (since the navigation began) has passed, and returns every
// capture, with its times in milliseconds since the navigation began. Before
// `fromMs` it captures nothing: screenshots take the browser's time, which a
// measurement of the page's own pace must not lose.
export async function watchUntilComplete(run, golden, { timeoutMs, fromMs = 0 }) {
  const wait = fromMs - (performance.now() - run.start);
  if (wait > 0) await new Promise((resolve) => setTimeout(resolve, wait));
  const captures = [];
  for (;;) {
    const shot = await capture(run.page);
    shot.asked -= run.start;
    shot.delivered -= run.start;
    shot.complete = isFigure(shot, golden);
    captures.push(shot);
    if (shot.complete || shot.delivered > scaled(timeoutMs)) return captures;
  }
}

// Reads back one present after another, each as soon as the last is in, from
// `run`'s start until one holds the golden figure, and returns them all.
// Screenshots are too slow to see each step on a busy machine; this sees
// several frames a second however busy it is. Fails after `timeoutMs` since
// the navigation began.
export async function readBackUntilComplete(run, golden, { timeoutMs }) {
  const end = run.start + scaled(timeoutMs);
  const frames = [];
  for (;;) {
    let timer;
    const late = new Promise((_, reject) => {
      timer = setTimeout(
        () => reject(new Error(`no golden figure read back within ${scaled(timeoutMs) / 1000} s`)),
        Math.max(0, end - performance.now()),
      );
    });
    const frame = await Promise.race([readBack(run.page), late]).finally(() => clearTimeout(timer));
    frame.complete = isFigure(frame, golden);
    frames.push(frame);
    if (frame.complete) return frames;
  }
}

// Every golden white pixel is white and every other pixel black.
export function isFigure(picture, golden) {
  const { extra, missing } = difference(picture, golden);
  return extra === 0 && missing === 0 && picture.others === 0;
}

// Resolves once `predicate()` holds, polling every 100 ms; false after `timeoutMs`.
export async function until(predicate, timeoutMs) {
  const end = performance.now() + scaled(timeoutMs);
  for (;;) {
    if (await predicate()) return true;
    if (performance.now() > end) return false;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// One capture in words, for failure messages.
export function summary(shot) {
  const when = shot.asked === undefined ? "" : ` (asked at ${(shot.asked / 1000).toFixed(2)} s)`;
  return `${shot.whites} white, ${shot.others} neither black nor white${when}`;
}

// The white pixels after each frame, frame 1 first, as every test of the
// program knows them: the table kWhitesAfterFrame of FigureFacts.h.
export async function knownWhites() {
  const table = FACTS.match(/kWhitesAfterFrame\[kAnimationFrames\] = \{([^}]*)\}/);
  if (!table) throw new Error("no table kWhitesAfterFrame in FigureFacts.h");
  return table[1]
    .split(",")
    .filter((cell) => cell.trim())
    .map(Number);
}

// The white pixels of each present that the page made, in order.
export function whitesAtPresents(page) {
  return page.evaluate(() => window.velmora6WhitesAtPresent);
}

// The folder scripts/build-web.sh leaves, as the tests are given it.
export function distFolder() {
  const dist = process.env.VELMORA6_WEB_DIST;
  if (!dist)
    throw new Error("VELMORA6_WEB_DIST must name the browser build's folder (build/web/dist)");
  return dist;
}
