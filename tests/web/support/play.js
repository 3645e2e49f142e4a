// The walks tools/gallery takes through the game, in the same order with the same waits, so that
// a browser run under the gallery's seed and step reaches the screens the gallery photographed.
'use strict';

const g = require('./game');

const GUIDE = 'Canvas/UIRoot/Layers/PanelLayer/GameNr/Guide';

// tools/gallery's settings: its seed, its coarse fixed step and an ad network that fills at once.
const GALLERY_QUERY = 'automation&seed=20261224&dt=0.2&ad-fill=1&ad-latency=0&ad-countdown=1';

async function tap(page, target, then = 0.6) {
    const answer = await g.send(page, { cmd: 'tap', target });
    await g.wait(page, then);
    return answer.hit;
}

async function window(page, button, then) {
    await tap(page, button, 1.2);
    if (then) {
        await then();
    }
    await tap(page, '@Close', 0.8);
}

// From a fresh start to the menu with its first-run hint read; the gallery's `menu` shot follows.
async function toMenuPastHint(page) {
    await g.wait(page, 1.5);
    await g.wait(page, 9);
    for (let i = 0; i < 4 && await g.active(page, 'TxHint'); ++i) {
        await tap(page, '@Next', 1.5);
    }
    await g.wait(page, 1);
}

// The menu's windows opened and closed, then Play: the gallery's `board-guide` shot follows.
async function menuWindowsThenPlay(page) {
    await window(page, '@SignIn');
    await window(page, '@Task');
    await window(page, '@LuckyGame');
    await window(page, '@Shop', async () => {
        await tap(page, '@Buy', 1.2);
        await tap(page, '@NoThanks', 0.8);
    });
    await window(page, '@TX');
    await window(page, 'Canvas/TopBar/SetUpButton');
    await tap(page, '@Play', 4);
}

// Level 1's tutorial: the guide's goods, its tips and the cash counter.
async function guide(page) {
    for (const good of (await g.board(page)).goods.filter(x => x.guide)) {
        await tap(page, good.path, 0.8);
    }
    await g.wait(page, 10);
    await tap(page, `${GUIDE}/Tips`, 5);
    await tap(page, 'Canvas/TopBar/CashCounter/Icon', 1.2);
    await tap(page, '@Close', 0.8);
}

// Goods from one reading of the board: those that make a triple with the bar, or with
// `avoidTriples` goods of kinds not in the bar yet. False when none can be picked.
async function pick(page, board, avoidTriples = false) {
    const goods = new Map(board.goods.map(x => [x.id, x]));
    const inBar = new Map();
    for (const id of board.bar) {
        const kind = goods.get(id)?.kind;
        inBar.set(kind, (inBar.get(kind) || 0) + 1);
    }
    const pickable = board.goods.filter(x => x.pickable);
    if (pickable.length === 0) {
        return false;
    }
    let choices;
    if (avoidTriples) {
        const kinds = new Set(inBar.keys());
        choices = pickable.filter(x => !kinds.has(x.kind) && kinds.add(x.kind));
        if (choices.length === 0) {
            choices = pickable.slice(0, 1);
        }
    } else {
        const offer = new Map();
        for (const x of pickable) {
            offer.set(x.kind, (offer.get(x.kind) || 0) + 1);
        }
        const score = x => [inBar.get(x.kind) || 0, offer.get(x.kind), -x.id];
        const better = (a, b) => {
            const [p, q] = [score(a), score(b)];
            for (let i = 0; i < p.length; ++i) {
                if (p[i] !== q[i]) {
                    return p[i] > q[i];
                }
            }
            return false;
        };
        const best = pickable.reduce((a, b) => (better(b, a) ? b : a));
        choices = pickable.filter(x => x.kind === best.kind).slice(0, Math.max(1, 3 - (inBar.get(best.kind) || 0)));
    }
    for (const x of choices) {
        const answer = await g.raw(page, { cmd: 'tap', target: x.path });
        // The shelves moved under the reading: read the board again.
        if (!answer.ok || answer.hit !== x.path) {
            break;
        }
        await g.wait(page, 0.8);
    }
    return true;
}

// Windows that play brings up, and what closes each.
const PLAY_WINDOWS = [['TestAd', '@CloseAd'], ['CoinAward', '@NoThanks'], ['TXC', '@Close']];

async function closePlayWindow(page) {
    for (const [name, close] of PLAY_WINDOWS) {
        if (await g.active(page, name)) {
            if (name === 'TestAd') {
                await g.wait(page, 1.5);  // its close button comes with the end of the countdown
            }
            await tap(page, close, 0.8);
            return true;
        }
    }
    return false;
}

// Plays on until the result window is up; throws when the level does not end.
async function playUntilResult(page, avoidTriples, rounds) {
    for (let i = 0; i < rounds; ++i) {
        if (await closePlayWindow(page)) {
            continue;
        }
        if (await g.active(page, 'SettlSta')) {
            return;
        }
        if (!await pick(page, await g.board(page), avoidTriples)) {
            await g.wait(page, 0.5);
        }
    }
    throw new Error(`the level did not end (board: ${JSON.stringify(await g.board(page)).slice(0, 400)})`);
}

// From the menu with its hint read: level 1 won, level 2 played into a full bar, until the
// revive window is up with its countdown running.
async function toRevive(page) {
    await tap(page, '@Play', 4);
    await guide(page);
    await playUntilResult(page, false, 200);
    await g.wait(page, 2);
    await tap(page, '@NextLevel', 0.6);
    await g.wait(page, 3);
    await playUntilResult(page, true, 40);
}

module.exports = { GALLERY_QUERY, GUIDE, tap, toMenuPastHint, menuWindowsThenPlay, guide, toRevive };
