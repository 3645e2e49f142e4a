// The cash-out page in its sandboxed frame: what a player saves there reaches the game's store
// and is shown again when the page is opened later; only that frame's own messages count.
'use strict';

const assert = require('node:assert/strict');
const { after, before, describe, test } = require('node:test');

const g = require('./support/game');

const ACCOUNT = 'zoë@example.com';

// The JSON value of a script in the open page.
async function inPage(page, script) {
    return (await g.send(page, { cmd: 'webview', script })).result;
}

// Opens the page from the menu and waits until it shows the game's cash-out info.
async function openPage(page) {
    await g.send(page, { cmd: 'tap', target: 'MoneuyCashOut' });
    await g.wait(page, 1);
    // The host may load the page more than once while it opens; a script sent meanwhile fails.
    await g.until('the cash-out page to show its info', async () => {
        const answer = await g.raw(page, { cmd: 'webview', script: "document.getElementById('loading').hidden" });
        return answer.ok && answer.result === true;
    }, 20_000);
}

async function closePage(page) {
    // The page closes its own frame, which may leave this script unanswered.
    await g.raw(page, { cmd: 'webview', script: "document.getElementById('closeBtn').click(); true" });
    await g.until('the page to close', async () => {
        await g.step(page, 1);
        return page.evaluate(() => !document.querySelector('iframe.stockroom-page'));
    }, 20_000);
}

// What a forged message from another document of the game's origin looks like: the page
// protocol's form, with the current frame's own secret.
async function forge(page, from, text) {
    await page.evaluate(async ({ from, text }) => {
        const frame = document.querySelector('iframe.stockroom-page');
        const token = new URLSearchParams(new URL(frame.src).hash.slice(1)).get('token');
        const message = { stockroom: true, token, kind: 'message', text };
        if (from === 'the game page itself') {
            window.postMessage(message, '*');
            return;
        }
        const other = document.createElement('iframe');
        other.className = 'forger';
        other.srcdoc = `<script>parent.postMessage(${JSON.stringify(message)}, '*');</script>`;
        const loaded = new Promise(resolve => other.addEventListener('load', resolve));
        document.body.appendChild(other);
        await loaded;
    }, { from, text });
    await g.step(page, 10);
}

describe('the cash-out page', () => {
    let browser;
    let context;
    let page;
    before(async () => {
        browser = await g.launch();
        context = await g.phoneContext(browser);
        page = await g.newPage(context);
        await g.open(page, 'automation&seed=7&dt=0.1');
        await g.toMenu(page);
    });
    after(async () => {
        await browser?.close();
    });

    test('keeps the channel and account it saved across closing and reopening', { timeout: 90_000 }, async () => {
        await openPage(page);
        // The frame is sandboxed without its origin: the game's storage and DOM are out of reach.
        assert.equal(await inPage(page, 'window.origin'), 'null');
        assert.equal(await inPage(page, "(() => { try { return !!parent.document; } catch { return 'refused'; } })()"),
            'refused');

        await inPage(page, `(() => {
            document.querySelector('.channel[data-channel="amazon"]').click();
            const field = document.getElementById('account');
            field.value = ${JSON.stringify(ACCOUNT)};
            field.dispatchEvent(new Event('input'));
            field.dispatchEvent(new Event('change'));
            return true;
        })()`);
        await g.step(page, 5);
        let stored = await g.prefs(page);
        assert.equal(stored.TxInfo_Channel, 'amazon');
        assert.equal(stored.TxInfo_Account, ACCOUNT);

        await closePage(page);
        await openPage(page);
        assert.equal(await inPage(page, "document.getElementById('account').value"), ACCOUNT);
        assert.equal(await inPage(page, "document.querySelector('.channel.selected').dataset.channel"), 'amazon');

        // And after a reload, from the store in IndexedDB.
        await closePage(page);
        await g.storeSettled(page);
        await g.reload(page);
        await g.toMenu(page);
        await openPage(page);
        assert.equal(await inPage(page, "document.getElementById('account').value"), ACCOUNT);
    });

    test('ignores page messages that do not come from its frame', { timeout: 90_000 }, async t => {
        if (!await page.evaluate(() => !!document.querySelector('iframe.stockroom-page'))) {
            await openPage(page);
        }
        const save = account => JSON.stringify({ eventName: 'save_account', account });
        for (const from of ['another frame of the same origin', 'the game page itself']) {
            await t.test(from, async () => {
                const before = await g.prefs(page);
                await forge(page, from, save('thief@example.com'));
                assert.deepEqual(await g.prefs(page), before);
            });
        }
        // The same message from the page's own frame is taken: the forgeries were well formed.
        await inPage(page, `(() => {
            const binding = new URLSearchParams(location.hash.slice(1)).get('host');
            window[binding](${JSON.stringify(save('owner@example.com'))});
            return true;
        })()`);
        await g.step(page, 5);
        assert.equal((await g.prefs(page)).TxInfo_Account, 'owner@example.com');
    });
});
