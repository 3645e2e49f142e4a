// A bad query parameter is a bad command-line option: the page shows the game's usage and what
// was wrong, as the command line prints them, in place of a game that never starts.
'use strict';

const { after, before, describe, test } = require('node:test');

const g = require('./support/game');

const CASES = [
    { query: 'seed=abc', says: "bad value 'abc' for --seed" },
    { query: 'frobnicate=1', says: "unknown option '--frobnicate'" },
    { query: 'board-preview', says: 'option --board-preview needs a value' },
];

describe('a bad query parameter', () => {
    let browser;
    let context;
    before(async () => {
        browser = await g.launch();
        context = await g.phoneContext(browser);
    });
    after(async () => {
        await browser?.close();
    });

    for (const { query, says } of CASES) {
        test(`?${query} shows the usage`, { timeout: 60_000 }, async () => {
            const page = await g.newPage(context);
            try {
                await page.goto(g.url(query));
                for (const text of ['usage: stockroom [options]', says, '--seed N']) {
                    await page.getByText(text, { exact: false }).first().waitFor({ state: 'visible', timeout: 20_000 })
                        .catch(e => {
                            throw new Error(`"${text}" is not shown on the page (${e.message.split('\n')[0]})\n${page.log()}`);
                        });
                }
            } finally {
                await page.close();
            }
        });
    }
});
