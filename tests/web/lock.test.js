// One tab at a time: a second tab of the same origin says the game is open elsewhere and leaves
// the store in IndexedDB exactly as the first tab keeps it.
'use strict';

const assert = require('node:assert/strict');
const { after, before, test } = require('node:test');

const g = require('./support/game');

const LOCKED = 'Stockroom is open in another tab';

// Every record of every IndexedDB database of the origin, as key -> a digest of its value.
function storeSnapshot(page) {
    return page.evaluate(async () => {
        const request = r => new Promise((resolve, reject) => {
            r.onsuccess = () => resolve(r.result);
            r.onerror = () => reject(r.error);
        });
        const hex = async bytes => Array.from(new Uint8Array(await crypto.subtle.digest('SHA-256', bytes)),
            b => b.toString(16).padStart(2, '0')).join('');
        const digest = async value => {
            if (ArrayBuffer.isView(value) || value instanceof ArrayBuffer) {
                return hex(value);
            }
            if (value instanceof Date) {
                return value.getTime();
            }
            if (value && typeof value === 'object') {
                const out = {};
                for (const key of Object.keys(value).sort()) {
                    out[key] = await digest(value[key]);
                }
                return out;
            }
            return value;
        };
        const out = {};
        for (const { name } of await indexedDB.databases()) {
            const db = await request(indexedDB.open(name));
            for (const storeName of db.objectStoreNames) {
                const store = db.transaction(storeName, 'readonly').objectStore(storeName);
                const [keys, values] = [store.getAllKeys(), store.getAll()];
                await request(values);
                const keyList = keys.result;
                for (let i = 0; i < keyList.length; ++i) {
                    out[`${name}|${storeName}|${keyList[i]}`] = JSON.stringify(await digest(values.result[i]));
                }
            }
            db.close();
        }
        return out;
    });
}

const frames = (page, n) => page.evaluate(n => new Promise(resolve => {
    const next = left => (left === 0 ? resolve() : requestAnimationFrame(() => next(left - 1)));
    next(n);
}), n);

let browser;
before(async () => {
    browser = await g.launch();
});
after(async () => {
    await browser?.close();
});

test('a second tab gets the lock screen and writes nothing', { timeout: 120_000 }, async () => {
    const context = await g.phoneContext(browser);
    try {
        const first = await g.newPage(context);
        await g.open(first, 'automation&seed=7&dt=0.1');
        await g.toMenu(first);
        await g.send(first, { cmd: 'tap', target: '@Next' });
        await g.wait(first, 1.5);
        await g.storeSettled(first);
        const before = await storeSnapshot(first);
        assert.ok(Object.keys(before).some(k => k.endsWith('prefs.db')), `no store in IndexedDB: ${Object.keys(before)}`);

        const second = await g.newPage(context);
        await second.goto(g.url('automation&seed=7&dt=0.1'));
        await second.getByText(LOCKED).first().waitFor({ state: 'visible', timeout: 30_000 }).catch(e => {
            throw new Error(`the second tab does not say "${LOCKED}" (${e.message.split('\n')[0]})\n${second.log()}`);
        });
        // Nothing to await for an absence: give the second tab a second of frames to misbehave in.
        await frames(second, 60);
        assert.deepEqual(await storeSnapshot(first), before, 'the second tab changed the store');

        // The first tab still plays and writes (the hint read is stored), and the snapshot sees it.
        for (let i = 0; i < 4 && await g.active(first, 'TxHint'); ++i) {
            await g.send(first, { cmd: 'tap', target: '@Next' });
            await g.wait(first, 1.5);
        }
        await g.storeSettled(first);
        assert.notDeepEqual(await storeSnapshot(first), before, 'the first tab no longer writes its store');
    } finally {
        await context.close();
    }
});
