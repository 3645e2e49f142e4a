// What every browser test needs: Debian's Chromium with a phone's screen and touch, the game's page
// from the server tests/web/run started, and the page's automation channel.
'use strict';

const assert = require('node:assert/strict');
const { chromium } = require('playwright-core');

const { LAUNCH_ARGS, findChromium } = require('./chromium');

const BASE_URL = process.env.STOCKROOM_WEB_URL;
const DIST = process.env.STOCKROOM_WEB_DIST;

const PHONES = {
    // A large phone at the pixel ratio of most current ones, and a small one at 2.
    large: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3 },
    small: { viewport: { width: 360, height: 800 }, deviceScaleFactor: 2 },
};

// Loading the wasm and its data takes a few seconds on a busy machine, more under a full suite.
const START_TIMEOUT_MS = 60_000;

async function launch() {
    assert.ok(BASE_URL, 'STOCKROOM_WEB_URL is not set: run the suite through tests/web/run');
    return chromium.launch({
        executablePath: findChromium(),
        args: LAUNCH_ARGS,
    });
}

// A fresh context is a fresh origin storage: no IndexedDB, no service worker, no locks.
async function phoneContext(browser, phone = 'large') {
    const context = await browser.newContext({ ...PHONES[phone], hasTouch: true, isMobile: true });
    context.setDefaultTimeout(START_TIMEOUT_MS);
    return context;
}

function url(query = '') {
    return new URL(query ? `?${query}` : '', BASE_URL).href;
}

// The page's console and errors, kept so a failing test can say what the game logged.
function watch(page) {
    const lines = [];
    page.on('console', m => lines.push(`console.${m.type()}: ${m.text()}`));
    page.on('pageerror', e => lines.push(`pageerror: ${e.message}`));
    page.log = () => lines.slice(-40).join('\n');
    return page;
}

async function newPage(context) {
    return watch(await context.newPage());
}

// True once window.stockroom.command answers; the shell may define it before the game is up, so a
// call that does not settle soon counts as not ready yet.
async function commandsAnswer(page) {
    return page.evaluate(async () => {
        if (!window.stockroom || typeof window.stockroom.command !== 'function') {
            return false;
        }
        try {
            const answer = await Promise.race([
                window.stockroom.command('{"cmd":"board"}'),
                new Promise(resolve => setTimeout(() => resolve(null), 500)),
            ]);
            return typeof answer === 'string' && JSON.parse(answer).ok === true;
        } catch {
            return false;
        }
    }).catch(() => false);
}

async function until(what, check, timeoutMs = START_TIMEOUT_MS, everyMs = 100) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
        const value = await check();
        if (value) {
            return value;
        }
        if (Date.now() > deadline) {
            throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}`);
        }
        await new Promise(resolve => setTimeout(resolve, everyMs));
    }
}

async function waitForGame(page) {
    try {
        await until('the game to answer commands', () => commandsAnswer(page));
    } catch (e) {
        e.message += `\nthe page said:\n${page.log ? page.log() : ''}`;
        throw e;
    }
}

// Opens the game at `query` (URL query parameters are the command-line options) and waits for it.
async function open(page, query = '') {
    await page.goto(url(query));
    await waitForGame(page);
    return page;
}

async function reload(page) {
    await page.reload();
    await waitForGame(page);
}

// One automation line, answered as parsed JSON.
async function raw(page, command) {
    const line = typeof command === 'string' ? command : JSON.stringify(command);
    const text = await page.evaluate(l => window.stockroom.command(l), line);
    return JSON.parse(text);
}

// The same, failing the test on an {"ok":false} answer.
async function send(page, command) {
    const answer = await raw(page, command);
    assert.equal(answer.ok, true, `${JSON.stringify(command)} was answered ${JSON.stringify(answer)}`);
    return answer;
}

const wait = (page, seconds) => send(page, { cmd: 'wait', seconds });
const step = (page, frames) => send(page, { cmd: 'step', frames });
const prefs = async page => (await send(page, { cmd: 'prefs' })).prefs;
const board = async page => (await send(page, { cmd: 'board' })).board;

async function find(page, target) {
    const answer = await raw(page, { cmd: 'find', target });
    return answer.ok ? answer.objects : [];
}

async function active(page, target) {
    return (await find(page, target)).some(o => o.activeInHierarchy);
}

// The CSS-pixel centre of an object: `find` gives its rect in canvas (device) pixels.
async function centre(page, target) {
    const objects = (await find(page, target)).filter(o => o.activeInHierarchy);
    assert.ok(objects.length > 0, `no active object ${target}`);
    const [x, y, w, h] = objects[0].rect;
    const box = await page.evaluate(() => {
        const canvas = document.querySelector('canvas');
        const r = canvas.getBoundingClientRect();
        return { left: r.left, top: r.top, ratio: canvas.width / r.width };
    });
    return { x: box.left + (x + w / 2) / box.ratio, y: box.top + (y + h / 2) / box.ratio };
}

// A finger's tap on an object, as a player makes it.
async function touch(page, target) {
    const { x, y } = await centre(page, target);
    await page.touchscreen.tap(x, y);
}

// Waits until the writes of the commands so far are in IndexedDB: the game starts a flush after a
// frame that wrote, so two animation frames later one has started or none was needed.
async function storeSettled(page) {
    await page.evaluate(() => new Promise(resolve => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    await until('the store to be flushed', () => page.evaluate(() => {
        const module = window.Module || (typeof Module !== 'undefined' ? Module : null);
        if (!module || typeof module.stockroomStoreFlushing !== 'function') {
            throw new Error('the page exposes no Module.stockroomStoreFlushing to wait for the store with');
        }
        if (module.stockroomStoreError) {
            throw new Error(`the store could not be flushed: ${module.stockroomStoreError}`);
        }
        return !module.stockroomStoreFlushing();
    }), 20_000, 20);
}

// The game's own picture of its last frame, as PNG bytes.
async function screenshot(page) {
    const answer = await send(page, { cmd: 'screenshot' });
    const prefix = 'data:image/png;base64,';
    assert.ok(answer.png && answer.png.startsWith(prefix), `screenshot answered ${JSON.stringify(answer).slice(0, 200)}`);
    return Buffer.from(answer.png.slice(prefix.length), 'base64');
}

// The loading scene lasts five seconds of game time; 6 s is past it with the menu up.
async function toMenu(page) {
    await wait(page, 6);
    assert.ok(await active(page, '@Play'), 'the menu is not up after the loading scene');
}

module.exports = {
    BASE_URL, DIST, PHONES, launch, phoneContext, newPage, url, open, reload, waitForGame, until,
    raw, send, wait, step, prefs, board, find, active, centre, touch, storeSettled, screenshot, toMenu,
};
