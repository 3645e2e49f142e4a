// The browser draws what the desktop draws: at a viewport whose canvas has a gallery shape's size,
// the menu and level 1's seeded board match docs/gallery within tools/gallery's tolerance.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { after, before, describe, test } = require('node:test');

const g = require('./support/game');
const play = require('./support/play');
const { compareWithGallery } = require('./support/gallery');

const SHAPES = JSON.parse(fs.readFileSync(path.join(__dirname, '..', '..', 'tools', 'screen_shapes.json'))).shapes;

// Phone viewports in CSS pixels whose canvas, at their pixel ratio, is the shape's screen.
const CASES = [
    { shape: '1080x1920', viewport: { width: 360, height: 640 }, deviceScaleFactor: 3 },
    { shape: '720x1280', viewport: { width: 360, height: 640 }, deviceScaleFactor: 2 },
];

describe('the gallery in the browser', () => {
    let browser;
    before(async () => {
        browser = await g.launch();
    });
    after(async () => {
        await browser?.close();
    });

    for (const { shape, viewport, deviceScaleFactor } of CASES) {
        test(`the menu and the first board at ${shape}`, { timeout: 180_000 }, async () => {
            const { safeArea } = SHAPES.find(s => s.name === shape);
            const context = await browser.newContext({ viewport, deviceScaleFactor, hasTouch: true, isMobile: true });
            try {
                const page = await g.newPage(context);
                // The shape's safe area by hand, as tools/gallery gives it on the command line.
                await g.open(page, `${play.GALLERY_QUERY}&safe-area=${safeArea.join(',')}`);
                const canvas = await page.evaluate(() => {
                    const c = document.querySelector('canvas');
                    return `${c.width}x${c.height}`;
                });
                assert.equal(canvas, shape, 'the canvas is not at the device pixel size of the viewport');

                const problems = [];
                await play.toMenuPastHint(page);
                problems.push(compareWithGallery(await g.screenshot(page), shape, 'menu'));
                await play.menuWindowsThenPlay(page);
                problems.push(compareWithGallery(await g.screenshot(page), shape, 'board-guide'));
                // Known cause of a board that differs (a different deal, not a different look): the
                // game draws from std::uniform_*_distribution, whose algorithm libc++ (the browser's)
                // and libstdc++ (the desktop's) do not share, so one seed deals another board.
                assert.deepEqual(problems.filter(Boolean), [],
                    'the browser does not draw what the desktop gallery shows for the same seed and steps');
            } finally {
                await context.close();
            }
        });
    }
});
