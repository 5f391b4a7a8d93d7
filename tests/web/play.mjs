// The browser test: serves the WebAssembly build on 127.0.0.1, opens it in headless Chromium in a
// phone-shaped touch viewport, taps through the consent question and the main menu to
// ParkourLevel_0 (closing its advert), plays it by touch (hold and release START) until the game
// logs the win, takes screenshots at the start, in flight and at the end, reloads the page and
// finds the progress kept. It prints the frame times and exits non-zero on any failure.
//   PLAYWRIGHT_MODULES=DIR node play.mjs WEB_DIR OUT_DIR   (DIR: where npm put playwright-core)
//
// The page's clock is Playwright's fake one: the game's time only moves when the test advances
// it, in steps of one display frame, so a slow machine plays the very same frames as a fast one.
// Loading is waited on in real time, on the game's own console lines, never on fixed sleeps.
import { mkdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { serve } from './serve.mjs';

const { chromium } = createRequire(resolve(process.env.PLAYWRIGHT_MODULES || '.', 'resolve.js'))('playwright-core');

const [webDir, outDir] = process.argv.slice(2);
if (!webDir || !outDir) {
  console.error('usage: node play.mjs WEB_DIR OUT_DIR');
  process.exit(2);
}
mkdirSync(outDir, { recursive: true });

const viewport = { width: 915, height: 412 };  // a phone in landscape, CSS pixels
const prefsFile = '/libsdl/Velkor/RagdollGame/prefs.json';
const loadTimeoutMs = 240_000;  // a bound for a failure report, not a wait
const ready = 'The game runs in the browser';
const won = 'Game ended';

// Taps on the menus, in CSS pixels of the landscape viewport, read off its screenshots: the
// first-run consent question's "No, thanks", the main menu's PARKOUR, the first level's button,
// the close button of the advert that opens the level once its count-down is over.
const consentNo = { x: 557, y: 324 };
const parkourButton = { x: 343, y: 210 };
const firstLevel = { x: 289, y: 158 };
const advertClose = { x: 848, y: 66 };

// START sits at the right edge, 320 reference pixels in and 20 below the middle, on a canvas
// scaled to the window's height from 1080 reference pixels.
function startButton() {
  const scale = viewport.height / 1080;
  return { x: viewport.width - 320 * scale, y: viewport.height / 2 + 20 * scale };
}

const realSleep = (ms) => new Promise((done) => setTimeout(done, ms));

class Session {
  constructor(page, cdp) {
    this.page = page;
    this.cdp = cdp;
    this.lines = [];
    page.on('console', (message) => this.lines.push(message.text()));
    page.on('pageerror', (error) => this.lines.push(`[pageerror] ${error.message}`));
  }

  seen(text) {
    return this.lines.some((line) => line.includes(text));
  }

  fail(why) {
    throw new Error(`${why}\n--- browser console ---\n${this.lines.join('\n')}`);
  }

  // Loading is real work of the browser (fetching, compiling): wait for the game's first frame
  // in real time, nudging the fake clock so the page's timers and frames run meanwhile.
  async waitUntilRunning() {
    const start = Date.now();
    while (!this.seen(ready)) {
      if (Date.now() - start > loadTimeoutMs) this.fail(`no "${ready}" after ${loadTimeoutMs / 1000} s`);
      await this.page.clock.runFor(16);
      await realSleep(20);
    }
    await this.page.evaluate(() => {
      // Work time of each game frame, on the real clock kept before the fake one went in.
      window.frameTimes = [];
      let begin = 0;
      Module.preMainLoop = () => { begin = window.realNow(); };
      Module.postMainLoop = () => {
        window.frameTimes.push({ ms: window.realNow() - begin, phase: window.testPhase, line: window.lastLine });
      };
    });
  }

  // Advances the game's time frame by frame.
  async play(ms) {
    for (let t = 0; t < ms; t += 160) await this.page.clock.runFor(Math.min(160, ms - t));
  }

  async playUntil(text, maxMs) {
    for (let t = 0; !this.seen(text); t += 160) {
      if (t > maxMs) this.fail(`no "${text}" within ${maxMs / 1000} s of game time`);
      await this.page.clock.runFor(160);
    }
  }

  async touch(type, point) {
    await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints: point ? [point] : [] });
  }

  async tap(point) {
    await this.touch('touchStart', point);
    await this.play(50);
    await this.touch('touchEnd');
    await this.play(1000);  // the next panel or scene fades in
  }

  async screenshot(name) {
    const path = join(outDir, `${name}.png`);
    await this.page.screenshot({ path });
    console.log(`screenshot: ${path}`);
  }

  // The IndexedDB copy runs on its own after a save; the next page load must find it done.
  async waitForSavedCopy() {
    const start = Date.now();
    while (await this.page.evaluate(() => !!(Module.browserStorageSync && Module.browserStorageSync.running))) {
      if (Date.now() - start > loadTimeoutMs) this.fail('the copy of the save to IndexedDB never ended');
      await realSleep(20);
    }
  }

  async savedPreferences() {
    const text = await this.page.evaluate((file) => {
      try {
        return FS.readFile(file, { encoding: 'utf8' });
      } catch {
        return null;
      }
    }, prefsFile);
    if (text === null) this.fail(`no ${prefsFile} in the page's file system`);
    return JSON.parse(text);
  }

  // The tutorial has tests of its own: this run plays level 0 as a player who has passed it, so the
  // saved preferences get the flag and the page starts again from them.
  async passTutorial() {
    await this.waitForSavedCopy();
    const prefs = await this.savedPreferences();
    prefs.ints.tutorialPassed = 1;
    await this.page.evaluate(([file, text]) => new Promise((done, fail) => {
      FS.writeFile(file, text);
      FS.syncfs(false, (error) => (error ? fail(error) : done()));
    }), [prefsFile, JSON.stringify(prefs)]);
    this.lines = [];  // the reloaded game must say it runs, not the first one
    await this.page.reload();
    await this.waitUntilRunning();
    await this.play(1000);
  }

  // Names what the test does from now on, for the frame log.
  async phase(name) {
    await this.page.evaluate((text) => { window.testPhase = text; }, name);
  }

  async frameTimes() {
    return this.page.evaluate(() => window.frameTimes);
  }
}

// The frames' times, and the slowest ones with what the test and the game were doing then (the
// last line the game logged before the frame ended).
function printFrameTimes(frames) {
  const ms = frames.map((frame) => frame.ms);
  const sorted = [...ms].sort((a, b) => a - b);
  const mean = ms.reduce((sum, t) => sum + t, 0) / ms.length;
  console.log(`browser frames: ${ms.length}`);
  console.log(`browser frame mean: ${mean.toFixed(2)} ms`);
  console.log(`browser frame 99th percentile: ${sorted[Math.floor(0.99 * (sorted.length - 1))].toFixed(2)} ms`);
  const slowest = frames.map((frame, index) => ({ ...frame, index })).sort((a, b) => b.ms - a.ms).slice(0, 5);
  slowest.forEach((frame, rank) => {
    console.log(`browser frame ${rank === 0 ? 'worst' : `slow #${rank + 1}`}: ${frame.ms.toFixed(2)} ms, frame ${frame.index}` +
                ` (${frame.phase || 'menu'}; last logged: ${frame.line || '-'})`);
  });
}

async function main() {
  const server = await serve(webDir, 0);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox',
           '--disable-background-networking', '--disable-component-update', '--no-first-run'],
  });
  try {
    const context = await browser.newContext({ viewport, deviceScaleFactor: 2.6, hasTouch: true, isMobile: true });
    // Nothing but the local server: the build must not reach out.
    const outside = [];
    await context.route('**/*', (route) => {
      if (new URL(route.request().url()).hostname === '127.0.0.1') return route.continue();
      outside.push(route.request().url());
      return route.abort();
    });
    await context.addInitScript(() => {
      const now = performance.now.bind(performance);
      window.realNow = () => now();
      const log = console.log.bind(console);
      console.log = (...parts) => { window.lastLine = String(parts[0]); log(...parts); };
    });
    const page = await context.newPage();
    // Paused, the page's clock moves only when the test runs it forward.
    await page.clock.install({ time: Date.now() });
    await page.clock.pauseAt(Date.now() + 1000);
    const session = new Session(page, await context.newCDPSession(page));

    await page.goto(`${origin}/index.html`);
    await session.waitUntilRunning();
    await session.play(1000);
    await session.screenshot('menu');
    await session.tap(consentNo);
    await session.passTutorial();
    await session.phase('menu: tap PARKOUR');
    await session.tap(parkourButton);
    await session.phase('level list: tap the first level');
    await session.tap(firstLevel);
    await session.play(5000);
    await session.phase('advert: tap close');
    await session.tap(advertClose);
    await session.play(1000);
    await session.screenshot('start');

    const start = startButton();
    await session.phase('level: hold START');
    await session.touch('touchStart', start);
    await session.play(830);  // the charge bar is near its top
    await session.touch('touchEnd');
    await session.phase('level: run, launch, flight');
    console.log(`sound after the first touch: ${await page.evaluate(() =>
      typeof AL === 'undefined' ? 'no OpenAL' : Object.values(AL.contexts).map((c) => c.audioCtx.state).join(', '))}`);
    await session.play(6500);  // run, aim on the launch pad in slow motion, thrown: in the air
    await session.screenshot('flight');
    await session.playUntil(won, 30_000);
    await session.phase('level: won');
    await session.play(3000);
    await session.screenshot('end');
    const times = await session.frameTimes();

    await session.waitForSavedCopy();
    const before = await session.savedPreferences();
    session.lines = [];
    await page.reload();
    await session.waitUntilRunning();
    const after = await session.savedPreferences();
    if (before.ints.parkourLevelProgress_0 !== 2) session.fail('the win did not mark level 0 completed');
    // The win saves the progress (the coins are saved with the next save, or when the page goes).
    for (const key of ['parkourLevelProgress_0', 'parkourLevelProgress_1']) {
      if (after.ints[key] !== before.ints[key]) {
        session.fail(`after the reload ${key} is ${after.ints[key]}, before it was ${before.ints[key]}`);
      }
      console.log(`kept over the reload: ${key} = ${after.ints[key]}`);
    }
    console.log(`coins after the reload: ${after.ints.money}`);

    // Turned to portrait, the game follows the page's new size at the full pixel density (and the
    // page asks to turn the phone back: the game is laid out for landscape).
    await page.setViewportSize({ width: viewport.height, height: viewport.width });
    await session.play(500);
    const canvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height,
      Math.round(innerWidth * devicePixelRatio), Math.round(innerHeight * devicePixelRatio)]);
    if (Math.abs(canvas[0] - canvas[2]) > 1 || Math.abs(canvas[1] - canvas[3]) > 1) {
      session.fail(`after turning the page the canvas is ${canvas[0]}x${canvas[1]}, the page ${canvas[2]}x${canvas[3]}`);
    }
    console.log(`canvas follows the turned page: ${canvas[0]}x${canvas[1]}`);
    await session.screenshot('portrait');

    if (outside.length) session.fail(`the page asked for addresses beyond 127.0.0.1: ${outside.join(', ')}`);

    printFrameTimes(times);
    console.log('browser test: ParkourLevel_0 won by touch, progress kept');
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((error) => {
  console.error(`browser test failed: ${error.message}`);
  process.exit(1);
});
