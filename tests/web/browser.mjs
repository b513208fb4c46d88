// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

// The browser build as a visitor sees it, in the three browser engines:
// Debian's Chromium (through Playwright), Firefox ESR (through Puppeteer, over
// WebDriver BiDi) and WebKitGTK's MiniBrowser (through Selenium, over
// WebDriver, under its own Xvfb). VELMORA6_WEB_ENGINE names the engine a test
// runs in (chromium when unset); `engine` below drives it, and every test
// goes through it alone. No GPU: WebGL runs on SwiftShader in Chromium and on
// Mesa's llvmpipe in the others. The page is served on loopback, or opened
// from disk, and the canvas is read back at its presents and from
// screenshots, as it is shown.
import { spawn } from "node:child_process";
import { once } from "node:events";
import { copyFileSync, existsSync, mkdirSync, readdirSync, rmSync, symlinkSync } from "node:fs";
import { readFileSync, writeFileSync } from "node:fs";
import { readFile } from "node:fs/promises";
import { createServer } from "node:net";
import { constants } from "node:os";
import { pathToFileURL } from "node:url";
import { chromium } from "playwright-core";
import puppeteer from "puppeteer-core";
import { By, Capabilities, WebDriver } from "selenium-webdriver";
import { Executor, HttpClient } from "selenium-webdriver/http/index.js";
import { PNG } from "pngjs";

const here = new URL(".", import.meta.url).pathname;

// A test ended by SIGTERM or SIGINT (a ^C) ends at once, through the exit
// handler below. CTest's timeout sends SIGKILL, which no handler sees. Either
// way what it started dies with it: the page's server, Xvfb and every browser
// by their parent-death signal (serve, browser.sh, startXvfb), and each
// browser's own processes with the browser.
for (const signal of ["SIGTERM", "SIGINT"])
  process.on(signal, () => process.exit(128 + constants.signals[signal]));
const GOLDEN_BMP = `${here}../support/figure/figure.bmp`;
// browser.sh runs the program that VELMORA6_BROWSER_PROGRAM names.
const BROWSER = `${here}browser.sh`;

// The scale's bounds, tests/support/process/timeout-scale.txt's, as every reader
// takes them.
const BOUNDS = readFileSync(`${here}../support/process/timeout-scale.txt`, "utf8");
const [SCALE_MIN, SCALE_MAX] = ["min", "max"].map((bound) => {
  const line = BOUNDS.match(new RegExp(`^timeout_scale_${bound}=([0-9]+)$`, "m"));
  if (!line)
    throw new Error(
      `tests/support/process/timeout-scale.txt has no line timeout_scale_${bound}=NUMBER`,
    );
  return Number(line[1]);
});
const SCALE_TEXT = process.env.VELMORA6_TIMEOUT_SCALE || "1";
const TIMEOUT_SCALE = /^[1-9][0-9]*$/.test(SCALE_TEXT) ? Number(SCALE_TEXT) : 0;
if (TIMEOUT_SCALE < SCALE_MIN || TIMEOUT_SCALE > SCALE_MAX)
  throw new Error(
    `VELMORA6_TIMEOUT_SCALE is "${SCALE_TEXT}", not a whole number from ${SCALE_MIN} to ${SCALE_MAX} (tests/support/process/timeout-scale.txt)`,
  );
// A bound of `ms` on an unloaded machine, multiplied by the whole number in
// VELMORA6_TIMEOUT_SCALE, which CTest sets on every test from the build's
// cache variable of that name (1 when unset), as it scales its own timeouts.
// Every wait of the browser tests is bounded through this; the functions here
// that take a `timeoutMs` scale it themselves.
export function scaled(ms) {
  return ms * TIMEOUT_SCALE;
}

// The test's scratch folder (VELMORA6_WEB_SCRATCH, which CTest gives each
// test in the build tree; else `scratch` beside this file), emptied when the
// test starts and removed when it ends: the browsers' profiles, caches and
// settings, and the pages given to an engine that cannot run a script before
// a page's own. The browsers' home, XDG folders and temporary folder are in
// it, so that nothing of theirs is left in the user's home or in /tmp; a test
// killed by its timeout leaves it to the next run. (Xvfb's display is a
// socket of Linux's abstract namespace, no file at all.)
export const scratch = process.env.VELMORA6_WEB_SCRATCH || `${here}scratch`;
rmSync(scratch, { recursive: true, force: true });
const HOME = `${scratch}/home`;
const RUNTIME = `${scratch}/run`;
for (const folder of [".config", ".cache", ".local/share", ".local/state"])
  mkdirSync(`${HOME}/${folder}`, { recursive: true, mode: 0o700 });
for (const folder of [RUNTIME, `${scratch}/tmp`]) mkdirSync(folder, { mode: 0o700 });
const OUTER_TMPDIR = process.env.TMPDIR ?? "/tmp";
process.env.TMPDIR = `${scratch}/tmp`;
process.on("exit", () => rmSync(scratch, { recursive: true, force: true }));

// What every browser is started with: its home in the scratch folder, its
// XDG folders in that home (GTK's dconf file, Mesa's shader cache, GStreamer's
// registry, Chromium's crash reports' settings go there), GSettings in
// memory, no session bus (none is started for it) and no accessibility bus.
function browserEnvironment(program, more = {}) {
  return {
    ...process.env,
    VELMORA6_BROWSER_PROGRAM: program,
    HOME,
    XDG_CONFIG_HOME: `${HOME}/.config`,
    XDG_CACHE_HOME: `${HOME}/.cache`,
    XDG_DATA_HOME: `${HOME}/.local/share`,
    XDG_STATE_HOME: `${HOME}/.local/state`,
    XDG_RUNTIME_DIR: RUNTIME,
    GSETTINGS_BACKEND: "memory",
    DBUS_SESSION_BUS_ADDRESS: `unix:path=${RUNTIME}/no-bus`,
    NO_AT_BRIDGE: "1",
    ...more,
  };
}

// The figure's numbers, as every test of the program knows them: the
// constants of FigureFacts.h.
const FACTS = await readFile(`${here}../support/figure/FigureFacts.h`, "utf8");
function fact(name) {
  const found = FACTS.match(new RegExp(`constexpr int ${name} = (\\d+);`));
  if (!found) throw new Error(`no ${name} in FigureFacts.h`);
  return Number(found[1]);
}
export const WIDTH = fact("kWidth");
export const HEIGHT = fact("kHeight");
export const FRAMES = fact("kAnimationFrames");
export const FRAME_DELAY_MS = fact("kFrameDelayMs");

// The pages of DIR as `engine` is given them: DIR itself, or, for an engine
// that cannot run a script before a page's own, a copy in the scratch folder
// whose .html files run the recorder below as their first script (the other
// files linked, unchanged). The copies also hide the scroll bars, which
// WebKitGTK draws over the page while it scrolls and fades out in its own
// time: the browser's, not the page's, and hidden as headless Chromium and
// Firefox hide theirs.
const copies = new Map();
function pagesFolder(dir) {
  if (engine.beforePageScripts) return dir;
  if (copies.has(dir)) return copies.get(dir);
  const copy = `${scratch}/pages/${copies.size}`;
  copies.set(dir, copy);
  mkdirSync(copy, { recursive: true });
  for (const name of readdirSync(dir)) {
    if (name.endsWith(".html")) {
      const html = readFileSync(`${dir}/${name}`, "utf8");
      const first = html.indexOf("<head>") + "<head>".length;
      if (first < "<head>".length) throw new Error(`${dir}/${name} has no <head>`);
      const recorder =
        `\n<script>(${recordPresents})();</script>` +
        "\n<style>::-webkit-scrollbar { display: none; }</style>";
      writeFileSync(`${copy}/${name}`, html.slice(0, first) + recorder + html.slice(first));
    } else {
      symlinkSync(`${dir}/${name}`, `${copy}/${name}`);
    }
  }
  return copy;
}

// The file:// address of FILE in DIR, as `engine` is given it (pagesFolder).
export function fromDisk(dir, file) {
  return pathToFileURL(`${pagesFolder(dir)}/${file}`).href;
}

// Serves DIR on a free loopback port with Python's http.server, the server the
// README names; `page` is the file that must be there. Resolves to
// { url, requests, close }: `requests` lists what was asked for, as
// { path, status }, in order. The server dies with this process, however it
// dies.
export async function serve(dir, { page = "index.html" } = {}) {
  if (!existsSync(`${dir}/${page}`))
    throw new Error(`${dir} holds no ${page}: build it with scripts/build-web.sh`);
  const server = spawn(
    "setpriv",
    [
      ...["--pdeathsig", "KILL", "--"],
      ...["python3", "-u", "-m", "http.server", "--bind", "127.0.0.1", "-d", pagesFolder(dir), "0"],
    ],
    {
      stdio: ["ignore", "pipe", "pipe"],
    },
  );
  const requests = [];
  let log = "";
  server.stderr.on("data", (chunk) => {
    log += chunk;
    const lines = log.split("\n");
    log = lines.pop();
    for (const line of lines) {
      const found = /"GET (\S+) HTTP\/[\d.]+" (\d+)/.exec(line);
      if (found) requests.push({ path: found[1], status: Number(found[2]) });
    }
  });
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
    requests,
    close: async () => {
      if (server.exitCode !== null || server.signalCode !== null) return;
      server.kill();
      await once(server, "exit");
    },
  };
}

// Chromium: the network is closed here, nothing may reach out to the
// outside.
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

// A page of an engine, as the tests use it, whichever client drives it:
//   initScript(fn)       runs fn in every document before its own scripts
//                        (engines with beforePageScripts only)
//   goto(url)            navigates and waits for the load event
//   evaluate(fn, arg)    fn(arg) in the page, awaited, its result returned
//   consoleLines()       the console's lines and uncaught errors so far
//   screenshot()         the viewport as shown, in device pixels (PNG)
//   screenshotOf(css)    the element as shown (PNG)
//   resize(size)         the viewport made { width, height } CSS pixels
//   accessible(css)      the element's { role, name } for a screen reader
//   close()
// An engine: launch({ webgl, screen }) resolves to a browser whose
// newPage(device) opens such a page, as `device` says: viewport,
// deviceScaleFactor, and where the engine can, isMobile, hasTouch and screen
// (CSS pixels). `cannot(device, size)` names why the engine cannot show a
// device at a size, or is null.

// A Playwright or Puppeteer page's console, its uncaught errors included.
function listen(page) {
  const lines = [];
  page.on("console", (message) => lines.push(message.text()));
  page.on("pageerror", (error) => lines.push(`Uncaught ${error.message ?? error}`));
  return () => [...lines];
}

// What Playwright's and Puppeteer's pages do alike, under the names that
// each engine's page here has.
const alike = (page) => ({
  goto: (url) => page.goto(url),
  evaluate: (fn, arg) => page.evaluate(fn, arg),
  screenshot: () => page.screenshot(),
});

// Headless Chromium from /usr/lib/chromium (VELMORA6_CHROMIUM overrides it);
// never a downloaded browser. With webgl false, the page gets no WebGL context
// at all. Playwright gives each launch a fresh profile (in the scratch
// folder's tmp), and runs it without the sandbox, which root needs.
const CHROMIUM = {
  name: "chromium",
  beforePageScripts: true,
  // How a canvas shown at another size is sampled (screens.test.mjs): shrunk,
  // bilinearly at each device pixel's centre, each blend within `slack`
  // levels of the exact one; enlarged, as the page asks (pixelated).
  filters: { shrunk: "bilinear", enlarged: "pixelated", slack: 1 },
  cannot: () => null,
  async launch({ webgl = true } = {}) {
    const browser = await chromium.launch({
      executablePath: BROWSER,
      // Its profile is in the scratch folder (Playwright makes it in this
      // process's TMPDIR), but its lock's socket, in its own TMPDIR, would
      // exceed a socket's path there: that is the one the test was given.
      env: browserEnvironment(process.env.VELMORA6_CHROMIUM || "/usr/lib/chromium/chromium", {
        TMPDIR: OUTER_TMPDIR,
      }),
      headless: true,
      chromiumSandbox: false,
      timeout: scaled(60_000),
      args: [...QUIET, ...(webgl ? SWIFTSHADER_WEBGL : ["--disable-webgl"])],
    });
    return {
      async newPage(device) {
        const page = await browser.newPage(device);
        page.setDefaultTimeout(scaled(30_000));
        const consoleLines = listen(page);
        return {
          ...alike(page),
          initScript: (fn) => page.addInitScript(fn),
          consoleLines,
          screenshotOf: (css) => page.locator(css).screenshot(),
          resize: (size) => page.setViewportSize(size),
          // Playwright's own reading of the element for assistive technology.
          async accessible(css) {
            const found = /^- (\S+)(?: "(.*)")?/.exec(await page.locator(css).ariaSnapshot());
            return { role: found?.[1], name: found?.[2] };
          },
          close: () => page.close(),
        };
      },
      close: () => browser.close(),
    };
  },
};

// Debian's Firefox ESR, headless, over WebDriver BiDi. It refuses WebGL on
// llvmpipe unless forced (a preference and an environment variable, both
// needed); without WebGL it is disabled outright. Its screen is the headless
// one, whose size is set when it starts. BiDi sets the viewport and the device
// pixel ratio, but neither touch nor a phone's viewport.
// The screen where a device names none, in CSS pixels.
const DEFAULT_SCREEN = { width: 1920, height: 1080 };
const FIREFOX = {
  name: "firefox",
  // Shrunk, filtered its own way.
  filters: { shrunk: "own", enlarged: "pixelated" },
  beforePageScripts: true,
  cannot: () => null,
  async launch({ webgl = true } = {}) {
    // One Firefox for each screen size that a page asks for.
    const browsers = new Map();
    const browserFor = ({ width, height }) => {
      const key = `${width}x${height}`;
      if (!browsers.has(key))
        browsers.set(
          key,
          puppeteer.launch({
            browser: "firefox",
            executablePath: BROWSER,
            headless: true,
            timeout: scaled(60_000),
            protocolTimeout: scaled(60_000),
            extraPrefsFirefox: webgl ? { "webgl.force-enabled": true } : { "webgl.disabled": true },
            env: browserEnvironment("/usr/lib/firefox-esr/firefox-esr", {
              MOZ_WEBGL_FORCE_EGL: "1",
              MOZ_HEADLESS_WIDTH: String(width),
              MOZ_HEADLESS_HEIGHT: String(height),
              MOZ_CRASHREPORTER_DISABLE: "1",
            }),
          }),
        );
      return browsers.get(key);
    };
    await browserFor(DEFAULT_SCREEN);
    return {
      async newPage(device) {
        const browser = await browserFor(device.screen ?? DEFAULT_SCREEN);
        // A window of its own: Firefox holds back a tab behind another one,
        // and the pages run side by side.
        const page = await browser.newPage({ type: "window" });
        page.setDefaultTimeout(scaled(30_000));
        const ratio = device.deviceScaleFactor ?? 1;
        const viewport = (size) => page.setViewport({ ...size, deviceScaleFactor: ratio });
        await viewport(device.viewport);
        const consoleLines = listen(page);
        return {
          ...alike(page),
          initScript: (fn) => page.evaluateOnNewDocument(fn),
          consoleLines,
          screenshotOf: async (css) => (await page.$(css)).screenshot(),
          resize: viewport,
          // Firefox's own accessibility tree, which BiDi searches by role and
          // name but does not list: the element's label, and the role under
          // which the tree finds the element with it. Firefox, like WebKit,
          // names ARIA's role img "image".
          async accessible(css) {
            const element = await page.$(css);
            const name = await element.evaluate((found) => found.getAttribute("aria-label"));
            const quoted = JSON.stringify(name ?? "");
            for (const role of ["image", "status", "alert"])
              for (const match of await page.$$(`::-p-aria([name=${quoted}][role="${role}"])`))
                if (await match.evaluate((found, wanted) => found === wanted, element))
                  return { role: role === "image" ? "img" : role, name };
            return { role: null, name: null };
          },
          close: () => page.close(),
        };
      },
      async close() {
        for (const browser of browsers.values()) await (await browser).close();
      },
    };
  },
};

// A free loopback port, as the system hands one out.
async function freePort() {
  const server = createServer().listen(0, "127.0.0.1");
  await once(server, "listening");
  const { port } = server.address();
  server.close();
  await once(server, "close");
  return port;
}

// A process that dies with this one: on `signal` when this process dies, and
// on close(), which waits for it.
function child(command, args, options) {
  const process = spawn(
    "setpriv",
    ["--pdeathsig", options.deathSignal, "--", command, ...args],
    options,
  );
  return {
    process,
    async close() {
      if (process.exitCode !== null || process.signalCode !== null) return;
      process.kill(options.deathSignal);
      await once(process, "exit");
    },
  };
}

// An X display of WIDTH x HEIGHT device pixels, on the display number that
// Xvfb finds free (its lock file in /tmp, as every X server's; Xvfb removes it
// when ended by SIGTERM, which it gets when this process dies). It listens on
// no file of /tmp/.X11-unix, nor on TCP: only on Linux's abstract socket.
async function startXvfb({ width, height }) {
  const xvfb = child(
    "Xvfb",
    [
      ...["-displayfd", "3", "-nolisten", "tcp", "-nolisten", "unix"],
      ...["-screen", "0", `${width}x${height}x24`],
    ],
    { stdio: ["ignore", "ignore", "pipe", "pipe"], deathSignal: "SIGTERM" },
  );
  let errors = "";
  xvfb.process.stderr.on("data", (chunk) => (errors += chunk));
  const display = await new Promise((resolve, reject) => {
    xvfb.process.stdio[3].on("data", (chunk) => resolve(`:${String(chunk).trim()}`));
    xvfb.process.on("exit", () => reject(new Error(`Xvfb ended: ${errors}`)));
  });
  return { display, close: xvfb.close };
}

// Waits until the WebDriver server at URL answers, for `timeoutMs`.
async function answering(url, timeoutMs) {
  const ready = await until(async () => {
    try {
      return (await fetch(`${url}/status`)).ok;
    } catch {
      return false;
    }
  }, timeoutMs);
  if (!ready) throw new Error(`no WebDriver server at ${url} within ${scaled(timeoutMs) / 1000} s`);
}

// WebKitGTK's MiniBrowser, driven by WebKitWebDriver, each page a browser of
// its own on an X display of its own (Xvfb): MiniBrowser has no headless mode,
// and one WebKitWebDriver drives one window. Its device pixel ratio is GTK's
// (GDK_SCALE), a whole number; the screen is the display's; the viewport is
// the window less MiniBrowser's toolbar, and the window is no narrower than
// the toolbar (447 CSS pixels). WebKitWebDriver speaks no BiDi: nothing runs
// before the page's own scripts, so the pages it is given are copies that
// run the recorder first (pagesFolder). Neither touch nor a phone's viewport.
const WEBKIT_NARROWEST = 447;
// Room on the display for the largest window of the tests, MiniBrowser's
// toolbar included, at every ratio.
const WEBKIT_SCREEN = { width: 3840, height: 2560 };
const WEBKIT = {
  name: "webkit",
  // WebKitGTK's compositor samples a WebGL canvas bilinearly, enlarged too,
  // whatever image-rendering the page asks for (a 2D canvas it shows sharp);
  // its weights are coarser than Chromium's.
  filters: { shrunk: "bilinear", enlarged: "bilinear", slack: 1.5 },
  beforePageScripts: false,
  cannot(device, size) {
    const ratio = device.deviceScaleFactor ?? 1;
    if (!Number.isInteger(ratio))
      return `a device pixel ratio of ${ratio}: GTK scales by whole numbers`;
    if (size.width < WEBKIT_NARROWEST)
      return `${size.width} CSS pixels wide: MiniBrowser's window is at least ${WEBKIT_NARROWEST}`;
    return null;
  },
  async launch({ webgl = true } = {}) {
    const pages = new Set();
    return {
      async newPage(device) {
        const ratio = device.deviceScaleFactor ?? 1;
        const screen = device.screen ?? WEBKIT_SCREEN;
        const xvfb = await startXvfb({
          width: screen.width * ratio,
          height: screen.height * ratio,
        });
        const url = `http://127.0.0.1:${await freePort()}`;
        const driver = child(
          "WebKitWebDriver",
          [`--port=${new URL(url).port}`, "--host=127.0.0.1"],
          {
            stdio: ["ignore", "ignore", "inherit"],
            deathSignal: "SIGKILL",
            env: browserEnvironment("/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser", {
              DISPLAY: xvfb.display,
              GDK_SCALE: String(ratio),
              GDK_BACKEND: "x11",
            }),
          },
        );
        let session;
        const close = async () => {
          pages.delete(close);
          await session?.quit().catch(() => {});
          await driver.close();
          await xvfb.close();
        };
        pages.add(close);
        try {
          await answering(url, 30_000);
          // With a browser of its own, WebKitWebDriver matches no browserName
          // (it learns it once the browser runs) and adds no --automation.
          session = await WebDriver.createSession(
            new Executor(new HttpClient(url)),
            new Capabilities({
              "webkitgtk:browserOptions": {
                binary: BROWSER,
                args: ["--automation", ...(webgl ? [] : ["--enable-webgl=false"])],
              },
            }),
          );
          await session.manage().setTimeouts({
            script: scaled(60_000),
            pageLoad: scaled(30_000),
          });
          const evaluate = (fn, arg) => session.executeScript(fn, arg);
          const resize = async ({ width, height }) => {
            const [extraWidth, extraHeight] = await evaluate(() => [
              outerWidth - innerWidth,
              outerHeight - innerHeight,
            ]);
            // GTK sizes the window in its own time: asked again until it is.
            let shown;
            const sized = async () => {
              const rect = {
                x: 0,
                y: 0,
                width: width + extraWidth,
                height: height + extraHeight,
              };
              await session.manage().window().setRect(rect);
              shown = await evaluate(() => [innerWidth, innerHeight]);
              return shown[0] === width && shown[1] === height;
            };
            if (!(await until(sized, 10_000)))
              throw new Error(`MiniBrowser shows ${shown.join(" x ")}, not ${width} x ${height}`);
          };
          await resize(device.viewport);
          const png = (base64) => Buffer.from(base64, "base64");
          return {
            goto: (address) => session.get(address),
            evaluate,
            consoleLines: () => evaluate(() => window.velmora6Console ?? []),
            screenshot: async () => png(await session.takeScreenshot()),
            screenshotOf: async (css) =>
              png(await (await session.findElement(By.css(css))).takeScreenshot()),
            resize,
            // WebKit's own reading, which names ARIA's role img "image".
            async accessible(css) {
              const element = await session.findElement(By.css(css));
              const role = await element.getAriaRole();
              return {
                role: role === "image" ? "img" : role,
                name: await element.getAccessibleName(),
              };
            },
            close,
          };
        } catch (error) {
          await close();
          throw error;
        }
      },
      close: async () => {
        for (const close of [...pages]) await close();
      },
    };
  },
};

const ENGINES = { chromium: CHROMIUM, firefox: FIREFOX, webkit: WEBKIT };
// The engine of this test: VELMORA6_WEB_ENGINE, else Chromium.
export const engine = ENGINES[process.env.VELMORA6_WEB_ENGINE || "chromium"];
if (!engine)
  throw new Error(
    `VELMORA6_WEB_ENGINE is "${process.env.VELMORA6_WEB_ENGINE}", not one of ${Object.keys(ENGINES)}`,
  );

// The engine's browser: launch({ webgl, screen }) as above.
export function launch(options) {
  return engine.launch(options);
}

// A desktop window that holds the canvas at one device pixel per canvas
// pixel. The page centres the canvas: with an even margin around it, its box
// lies on whole pixels and its screenshot is 640 x 480.
export const DESKTOP = {
  viewport: { width: 800, height: 600 },
  deviceScaleFactor: 1,
};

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
// window.velmora6ExitStatus holds its status. window.velmora6Console lists the
// console's lines and the uncaught errors, for an engine whose client reports
// neither.
function recordPresents() {
  const lines = (window.velmora6Console = []);
  for (const level of ["log", "info", "warn", "error", "debug"]) {
    const original = console[level];
    console[level] = function (...args) {
      lines.push(args.map(String).join(" "));
      return original.apply(this, args);
    };
  }
  window.addEventListener("error", (event) => lines.push(`Uncaught ${event.message}`));
  window.addEventListener("unhandledrejection", (event) =>
    lines.push(`Uncaught (in promise) ${event.reason}`),
  );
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
  // A browser without WebGL may lack its classes too (WebKit does).
  for (const context of [window.WebGLRenderingContext, window.WebGL2RenderingContext])
    for (const name of context ? ["drawArrays", "drawElements"] : [])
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

// Opens URL in a new page, as DEVICE (viewport, deviceScaleFactor, and
// isMobile, hasTouch and screen where the engine takes them) shows it.
// `start` is when the navigation began, on the clock of performance.now() in
// this process; `console()` resolves to the console's lines so far.
export async function open(browser, url, device = DESKTOP) {
  const page = await browser.newPage(device);
  if (engine.beforePageScripts) await page.initScript(recordPresents);
  const start = performance.now();
  await page.goto(url);
  return { page, start, console: () => page.consoleLines() };
}

// Resolves once the page has presented `count` frames and the browser has
// drawn the page since: the last of them is on screen. False after `timeoutMs`.
export async function presented(page, count, timeoutMs) {
  const enough = () => page.evaluate((n) => window.velmora6Presents.length >= n, count);
  if (!(await until(enough, timeoutMs, 20))) return false;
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
  const png = await page.screenshotOf("#canvas");
  return {
    asked,
    delivered: performance.now(),
    ...classify(PNG.sync.read(png)),
  };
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
  return {
    width,
    height,
    white,
    whites,
    blacks,
    others: width * height - whites - blacks,
  };
}

// The whole viewport as shown, in device pixels, decoded: { width, height, data }.
export async function screenshot(page) {
  return PNG.sync.read(await page.screenshot());
}

// The golden figure, decoded by the browser's own BMP reader and read back
// through a screenshot, the same way as the canvas: a page of the scratch
// folder that shows it alone, opened from disk.
export async function goldenFigure(browser) {
  const folder = `${scratch}/golden`;
  mkdirSync(folder, { recursive: true });
  copyFileSync(GOLDEN_BMP, `${folder}/figure.bmp`);
  writeFileSync(
    `${folder}/figure.html`,
    '<!doctype html><body style="margin:0;overflow:hidden"><img style="display:block" src="figure.bmp"></body>',
  );
  const page = await browser.newPage({
    viewport: { width: WIDTH, height: HEIGHT },
    deviceScaleFactor: 1,
  });
  try {
    await page.goto(pathToFileURL(`${folder}/figure.html`).href);
    // Loaded is not yet decoded, nor shown: WebKit may show it half drawn.
    await page.evaluate(async () => {
      await document.images[0].decode();
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    });
    return classify(PNG.sync.read(await page.screenshotOf("img")));
  } finally {
    await page.close();
  }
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

// Resolves once `predicate()` holds, polling every `everyMs`; false after
// `timeoutMs`.
export async function until(predicate, timeoutMs, everyMs = 100) {
  const end = performance.now() + scaled(timeoutMs);
  for (;;) {
    if (await predicate()) return true;
    if (performance.now() > end) return false;
    await new Promise((resolve) => setTimeout(resolve, everyMs));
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

// The first element that CSS selects in `page`, as shown: its text, whether
// it is visible (a box of some size, and not hidden by its visibility) and
// its box in CSS pixels of the viewport; null when there is none.
export function element(page, css) {
  return page.evaluate((selector) => {
    const found = document.querySelector(selector);
    if (!found) return null;
    const { x, y, width, height } = found.getBoundingClientRect();
    const visible = width > 0 && height > 0 && getComputedStyle(found).visibility !== "hidden";
    return { text: found.textContent, visible, box: { x, y, width, height } };
  }, css);
}
