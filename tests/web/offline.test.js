// After a first visit the service worker has every file of the build: with the network gone, a
// reload still starts the game and reaches its menu.
'use strict';

const assert = require('node:assert/strict');
const { after, before, test } = require('node:test');

const g = require('./support/game');

let browser;
before(async () => {
    browser = await g.launch();
});
after(async () => {
    await browser?.close();
});

test('with the network off a reload starts from the service worker', { timeout: 120_000 }, async () => {
    const context = await g.phoneContext(browser);
    try {
        const page = await g.newPage(context);
        await g.open(page, 'automation&seed=7&dt=0.1');
        const active = await page.evaluate(() => ('serviceWorker' in navigator
            ? Promise.race([navigator.serviceWorker.ready.then(r => !!r.active),
                new Promise(resolve => setTimeout(() => resolve(false), 30_000))])
            : false));
        assert.ok(active, 'no service worker became active on the first visit');
        // A page is controlled from its next load on.
        await g.reload(page);
        assert.ok(await page.evaluate(() => !!navigator.serviceWorker.controller), 'the reloaded page is not controlled');

        await context.setOffline(true);
        await g.reload(page);
        await g.toMenu(page);
        assert.equal(await page.evaluate(() => navigator.onLine), false);
    } finally {
        await context.setOffline(false).catch(() => {});
        await context.close();
    }
});
