// A first visit on a phone: the files load, the loading scene gives way to the menu, and the
// first-run hint, Play and the tutorial's goods answer a finger. What it stored survives a reload.
'use strict';

const assert = require('node:assert/strict');
const { after, before, describe, test } = require('node:test');

const g = require('./support/game');

const QUERY = 'automation&seed=7&dt=0.1';

// A finger on `target`, then enough frames for the press and release to reach the game.
async function tapByTouch(page, target, then = 0.6) {
    await g.touch(page, target);
    await g.wait(page, then);
}

// Loading, the menu, its hint and the guide's three goods, all by touch; answers the page.
async function firstRun(context) {
    const page = await g.newPage(context);
    await g.open(page, QUERY);
    const { width, height, ratio } = await page.evaluate(() => {
        const c = document.querySelector('canvas');
        return { width: c.width, height: c.height, ratio: devicePixelRatio };
    });
    const viewport = page.viewportSize();
    assert.deepEqual([width, height], [viewport.width * ratio, viewport.height * ratio],
        'the canvas is not drawn at the device pixel ratio');

    await g.wait(page, 1);
    const loading = await g.send(page, { cmd: 'tree' });
    assert.equal(loading.scene, 'Loading');
    const percent = (await g.find(page, 'Canvas/Percent'))[0]?.text;
    assert.match(percent ?? '', /^\d+%$/, `the loading bar shows ${percent}`);

    await g.toMenu(page);
    assert.ok(await g.active(page, 'TxHint'), 'a first visit gets the first-run hint');
    for (let i = 0; i < 4 && await g.active(page, 'TxHint'); ++i) {
        await tapByTouch(page, '@Next', 1.5);
    }
    assert.equal(await g.active(page, 'TxHint'), false, 'the hint did not close under a finger');
    assert.equal((await g.prefs(page)).First, 1);

    await tapByTouch(page, '@Play', 4);
    const board = await g.board(page);
    assert.equal(board?.level, 1, 'Play did not open level 1');
    const guide = board.goods.filter(x => x.guide);
    assert.equal(guide.length, 3, `level 1's tutorial has ${guide.length} guide goods`);
    const bars = [];
    for (const good of guide) {
        await tapByTouch(page, good.path, 0.8);
        bars.push((await g.board(page)).bar);
    }
    // Two goods wait in the bar; the third of their kind bursts them.
    assert.deepEqual(bars, [[guide[0].id], [guide[0].id, guide[1].id], []]);
    assert.equal((await g.prefs(page)).EliminationNumber, 1);
    return page;
}

describe('a first visit', () => {
    let browser;
    before(async () => {
        browser = await g.launch();
    });
    after(async () => {
        await browser?.close();
    });

    for (const phone of Object.keys(g.PHONES)) {
        const { viewport, deviceScaleFactor } = g.PHONES[phone];
        test(`loads and plays the tutorial by touch at ${viewport.width}x${viewport.height}@${deviceScaleFactor}`,
            { timeout: 120_000 }, async t => {
                const context = await g.phoneContext(browser, phone);
                try {
                    const page = await firstRun(context);
                    if (phone === 'large') {
                        await t.test('a reload keeps the store', () => reloadKeepsTheStore(page));
                    }
                } finally {
                    await context.close();
                }
            });
    }
});

// The store as the game reported it, once flushed, is what the reloaded game reads.
async function reloadKeepsTheStore(page) {
    const before = await g.prefs(page);
    await g.storeSettled(page);
    await g.reload(page);
    assert.deepEqual(await g.prefs(page), before, 'a reload lost or changed stored values');
    await g.toMenu(page);
    assert.equal(await g.active(page, 'TxHint'), false, 'a returning player got the first-run hint again');
}
