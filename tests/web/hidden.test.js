// A hidden tab's game stands still. In real time (no ?automation) the browser's animation frames
// are the game's clock, so this is the one test that lets wall time pass: the revive window's
// countdown must not move while the tab is hidden, and must move again once it is shown.
'use strict';

const assert = require('node:assert/strict');
const { after, before, test } = require('node:test');

const g = require('./support/game');
const play = require('./support/play');

const COUNTDOWN = 'Canvas/UIRoot/Layers/WindowLayer/SettlSta/Safe/Area/Revive/Countdown';

let browser;
before(async () => {
    browser = await g.launch();
});
after(async () => {
    await browser?.close();
});

async function setVisibility(page, state) {
    await page.evaluate(state => {
        Object.defineProperty(document, 'visibilityState', { value: state, configurable: true });
        Object.defineProperty(document, 'hidden', { value: state === 'hidden', configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
    }, state);
}

const frames = (page, n) => page.evaluate(n => new Promise(resolve => {
    const next = left => (left === 0 ? resolve() : requestAnimationFrame(() => next(left - 1)));
    next(n);
}), n);

test('a hidden tab stops the revive countdown', { timeout: 150_000 }, async () => {
    const context = await g.phoneContext(browser);
    try {
        const page = await g.newPage(context);
        // Real time; the commands' waits still step the game on at once, to reach the window.
        await g.open(page, 'seed=7&dt=0.1&ad-fill=1&ad-latency=0&ad-countdown=1');
        await play.toMenuPastHint(page);
        await play.toRevive(page);

        const countdown = async () => {
            const objects = (await g.find(page, COUNTDOWN)).filter(o => o.activeInHierarchy);
            assert.ok(objects.length > 0, `the revive window has no countdown (${COUNTDOWN})`);
            return objects[0].text;
        };
        const clock = async () => (await g.step(page, 0)).time;

        // It runs while the tab is shown.
        const shown = await countdown();
        await g.until('the countdown to move in real time', async () => await countdown() !== shown, 5_000);

        await setVisibility(page, 'hidden');
        await frames(page, 2);
        const [hiddenText, hiddenTime] = [await countdown(), await clock()];
        await new Promise(resolve => setTimeout(resolve, 1_500));
        assert.equal(await countdown(), hiddenText, 'the countdown moved while the tab was hidden');
        assert.equal(await clock(), hiddenTime, 'game time passed while the tab was hidden');

        await setVisibility(page, 'visible');
        await g.until('the countdown to move again once shown', async () => await countdown() !== hiddenText, 5_000);
    } finally {
        await context.close();
    }
});
