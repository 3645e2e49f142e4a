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

// The screen rectangles of every text drawn now: the objects of the scene tree with a Text.
async function textRects(page) {
    const tree = await g.send(page, { cmd: 'tree' });
    const paths = [];
    const walk = (node, prefix) => {
        if (!node.active) {
            return;
        }
        const here = prefix ? `${prefix}/${node.name}` : node.name;
        paths.push(here);
        (node.children || []).forEach(child => walk(child, here));
    };
    tree.roots.forEach(root => walk(root, ''));
    const rects = [];
    for (const target of paths) {
        for (const o of (await g.send(page, { cmd: 'find', target })).objects) {
            if (o.path === target && o.activeInHierarchy && o.components.includes('Text') && o.rect) {
                rects.push(o.rect);
            }
        }
    }
    return rects;
}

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
                problems.push(compareWithGallery(await g.screenshot(page), shape, 'menu', await textRects(page)));
                await play.menuWindowsThenPlay(page);
                problems.push(compareWithGallery(await g.screenshot(page), shape, 'board-guide', await textRects(page)));
                // Both targets reach each shot at the same frame and game time, with the same board and
                // the same typed text. Texts are left out of the comparison: the desktop's SDL2_ttf
                // (Debian's) shapes each run with HarfBuzz, the browser's is built without it (its
                // download) and places glyphs by FreeType's kerning, so a run's glyphs land up to a
                // pixel apart. Everything else must match at the gallery's tolerance.
                assert.deepEqual(problems.filter(Boolean), [],
                    'the browser does not draw what the desktop gallery shows for the same seed and steps');
            } finally {
                await context.close();
            }
        });
    }
});
