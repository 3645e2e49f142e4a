#!/usr/bin/env node
// The browser build's goals, each beside the desktop figure of the same run: what a first visit
// transfers, how soon the first frame is drawn (cold, and with the service worker warm), how
// smoothly the autoplayer runs on a phone's screen and how much memory the game takes at the menu.
// It serves build/web/dist with tools/web/serve.py (the site's precompressed brotli or gzip, as a
// static host) and drives Debian's Chromium headless through playwright-core; the desktop figures
// come from the release build.
//
//     node bench/web/bench.js [--dist DIR] [--binary PATH] [--json FILE]
//
// A benchmark, not a test: it prints what it measured and exits 0 whether the goals are met or
// not; it fails only when it cannot measure. Figures on a loaded machine are noisy: run it twice.
'use strict';

const childProcess = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const root = path.resolve(__dirname, '..', '..');
const { chromium } = require(path.join(root, 'tests/web/node_modules/playwright-core'));

const { LAUNCH_ARGS, findChromium } = require(path.join(root, 'tests/web/support/chromium'));

const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
// Loading the wasm and its data takes a few seconds on a busy machine.
const START_TIMEOUT_MS = 60_000;
const LOADS = 10;
const AUTOPLAY_QUERY = 'autoplay&seed=1&ad-latency=0.3&ad-countdown=1&ad-fill=0.8';
const AUTOPLAY_WALL_MS = 20_000;
const LONG_FRAME_MS = 50;
const NATIVE_STARTS = 10;

const MB = 1e6;
const MIB = 1024 * 1024;

function usage(problem) {
    console.error(`bench/web/bench.js: ${problem}`);
    console.error('usage: node bench/web/bench.js [--dist DIR] [--binary PATH] [--json FILE]');
    process.exit(2);
}

function parseArguments(argv) {
    const options = {
        dist: path.join(root, 'build/web/dist'),
        binary: path.join(root, 'build/release/src/app/stockroom'),
        json: null,
    };
    for (let i = 0; i < argv.length; ++i) {
        const name = argv[i].replace(/^--/, '');
        if (!(name in options) || argv[i] === name) {
            usage(`unknown argument ${argv[i]}`);
        }
        if (i + 1 >= argv.length) {
            usage(`${argv[i]} needs a value`);
        }
        options[name] = path.resolve(argv[++i]);
    }
    return options;
}

function note(what) {
    console.error(`web bench: ${what}`);
}

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    const mid = sorted.length >> 1;
    return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// Serves the build as a static host would and resolves to its address once it listens.
function serve(dist) {
    const server = childProcess.spawn('python3', ['-u', path.join(root, 'tools/web/serve.py'), '--port', '0', dist],
        { stdio: ['ignore', 'pipe', 'pipe'] });
    let said = '';
    return new Promise((resolve, reject) => {
        const failed = why => reject(new Error(`tools/web/serve.py ${why}:\n${said}`));
        server.stdout.on('data', chunk => {
            said += chunk;
            const found = /http:\/\/127\.0\.0\.1:\d+\//.exec(said);
            if (found) {
                resolve({ server, url: found[0] });
            }
        });
        server.stderr.on('data', chunk => {
            said += chunk;
        });
        server.on('error', error => failed(`did not start (${error.message})`));
        server.on('exit', status => failed(`exited with status ${status}`));
    });
}

async function phoneContext(browser) {
    const context = await browser.newContext(PHONE);
    context.setDefaultTimeout(START_TIMEOUT_MS);
    return context;
}

// The page's own record of when its first frame was drawn, in ms from the navigation's start.
async function firstFrameMs(page) {
    const handle = await page.waitForFunction(() => {
        const module = window.Module;
        return module && typeof module.stockroomFirstFrameMs === 'number' && module.stockroomFirstFrameMs;
    }, null, { polling: 20, timeout: START_TIMEOUT_MS });
    return handle.jsonValue();
}

// The game's scene ("Loading", "Game"), or null while the game does not answer yet.
async function scene(page) {
    return page.evaluate(async () => {
        if (!window.stockroom || typeof window.stockroom.command !== 'function') {
            return null;
        }
        try {
            const answer = await Promise.race([
                window.stockroom.command('{"cmd":"tree"}'),
                new Promise(resolve => setTimeout(() => resolve(null), 500)),
            ]);
            return answer ? JSON.parse(answer).scene || null : null;
        } catch {
            return null;
        }
    }).catch(() => null);
}

// Waits for the menu (the scene after loading); fails with what the page showed when it stopped.
async function menuUp(page) {
    const deadline = Date.now() + START_TIMEOUT_MS;
    while ((await scene(page)) !== 'Game') {
        const stopped = await page.evaluate(() => {
            const screen = document.getElementById('screen');
            return screen && screen.dataset.state === 'message' ? screen.innerText.trim() : null;
        }).catch(() => null);
        if (stopped) {
            throw new Error(`the game stopped: ${stopped}`);
        }
        if (Date.now() > deadline) {
            throw new Error(`the menu was not up after ${START_TIMEOUT_MS / 1000} s`);
        }
        await sleep(100);
    }
}

// What a request said it accepts and how its answer was encoded; null where the browser does not say.
async function encodings(request) {
    const sent = await request.allHeaders().catch(() => ({}));
    const response = await request.response().catch(() => null);
    return {
        accepted: sent['accept-encoding'] || null,
        encoding: response ? await response.headerValue('content-encoding').catch(() => null) : null,
    };
}

// Goal 1: every response of a first visit in a fresh context until the menu is up, as encoded
// on the wire. Also as a host serving brotli would send it (each file's .br sibling), for a
// Chromium that does not ask for brotli.
async function firstVisit(browser, url, dist) {
    note('transfer of a first visit');
    const context = await phoneContext(browser);
    const sizes = [];
    let counting = true;
    context.on('requestfinished', request => {
        if (counting) {
            sizes.push(Promise.all([request.sizes(), encodings(request)]).then(([s, coding]) => ({
                url: request.url(),
                fromWorker: Boolean(request.serviceWorker()),
                bytes: s.responseBodySize,
                ...coding,
            }), () => null));
        }
    });
    const page = await context.newPage();
    await page.goto(url);
    await menuUp(page);
    counting = false;
    const memory = await page.evaluate(() => window.Module.stockroomMemoryBytes());
    const responses = (await Promise.all(sizes)).filter(Boolean);
    await context.close();
    const byFile = new Map();
    let brotliBytes = 0;
    for (const { url: address, bytes } of responses) {
        const file = new URL(address).pathname.replace(/^\//, '').replace(/(^|\/)$/, '$1index.html');
        byFile.set(file, (byFile.get(file) || 0) + bytes);
        // An answer without a body (a 304) costs nothing either way.
        const sibling = path.join(dist, `${file}.br`);
        brotliBytes += bytes > 0 && fs.existsSync(sibling) ? fs.statSync(sibling).size : bytes;
    }
    const files = [...byFile].map(([file, bytes]) => ({ file, bytes })).sort((a, b) => b.bytes - a.bytes);
    const accepted = [...new Set(responses.map(r => r.accepted).filter(Boolean))];
    const served = {};
    for (const { encoding } of responses) {
        served[encoding || 'identity'] = (served[encoding || 'identity'] || 0) + 1;
    }
    return {
        bytes: files.reduce((sum, f) => sum + f.bytes, 0),
        brotliBytes,
        acceptsBrotli: accepted.length > 0
            && accepted.every(a => a.split(',').some(part => part.split(';')[0].trim() === 'br')),
        accepted,
        served,
        responses: responses.length,
        workerResponses: responses.filter(r => r.fromWorker).length,
        workerBytes: responses.filter(r => r.fromWorker).reduce((sum, r) => sum + r.bytes, 0),
        files,
        memoryBytes: memory,
    };
}

// Goal 2, cold: a fresh context each load, its cache off.
async function coldLoads(browser, url) {
    note(`navigation to the first frame, ${LOADS} cold loads`);
    const times = [];
    for (let i = 0; i < LOADS; ++i) {
        const context = await phoneContext(browser);
        const page = await context.newPage();
        const devtools = await context.newCDPSession(page);
        await devtools.send('Network.enable');
        await devtools.send('Network.setCacheDisabled', { cacheDisabled: true });
        await page.goto(url);
        times.push(await firstFrameMs(page));
        await context.close();
    }
    return { medianMs: median(times), times };
}

// Goal 2, warm: one context, reloaded once its service worker is active and controls the page.
async function warmLoads(browser, url) {
    note(`navigation to the first frame, ${LOADS} reloads with the service worker warm`);
    const context = await phoneContext(browser);
    const page = await context.newPage();
    await page.goto(url);
    await firstFrameMs(page);
    await page.waitForFunction(async () => {
        const registration = await navigator.serviceWorker.ready;
        return Boolean(registration.active && navigator.serviceWorker.controller);
    }, null, { polling: 100, timeout: START_TIMEOUT_MS });
    let fromWorker = 0;
    let fromNetwork = 0;
    page.on('response', response => {
        if (/\.(wasm|data)$/.test(new URL(response.url()).pathname)) {
            if (response.fromServiceWorker()) {
                ++fromWorker;
            } else {
                ++fromNetwork;
            }
        }
    });
    const times = [];
    for (let i = 0; i < LOADS; ++i) {
        await page.reload();
        times.push(await firstFrameMs(page));
    }
    await context.close();
    return { medianMs: median(times), times, downloadsFromWorker: fromWorker, downloadsFromNetwork: fromNetwork };
}

// Goal 3: the autoplayer at the game's own pace on a phone's screen, from the menu on.
async function autoplay(browser, url) {
    note(`autoplay for ${AUTOPLAY_WALL_MS / 1000} s at ${PHONE.viewport.width}x${PHONE.viewport.height}, ` +
        `ratio ${PHONE.deviceScaleFactor}`);
    const context = await phoneContext(browser);
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', e => errors.push(e.message));
    await page.goto(new URL(`?${AUTOPLAY_QUERY}`, url).href);
    await menuUp(page);
    const start = await page.evaluate(() => ({
        ms: performance.now(),
        memoryBytes: window.Module.stockroomMemoryBytes(),
        canvas: [document.querySelector('canvas').width, document.querySelector('canvas').height],
    }));
    await sleep(AUTOPLAY_WALL_MS);
    const end = await page.evaluate(from => ({
        frames: (window.Module.stockroomFrameLog || []).filter(([at]) => at >= from),
        memoryBytes: window.Module.stockroomMemoryBytes(),
        state: document.getElementById('screen').dataset.state,
    }), start.ms);
    const sceneAfter = await scene(page);
    await context.close();
    if (end.state === 'message') {
        throw new Error('the game stopped during autoplay');
    }
    if (end.frames.length < 2) {
        throw new Error(`the page logged ${end.frames.length} frame(s) in ${AUTOPLAY_WALL_MS / 1000} s of autoplay`);
    }
    const intervals = end.frames.slice(1).map(([at], i) => at - end.frames[i][0]);
    const work = end.frames.map(([, ms]) => ms);
    const sortedWork = [...work].sort((a, b) => a - b);
    const medianInterval = median(intervals);
    return {
        frames: end.frames.length,
        spanMs: end.frames[end.frames.length - 1][0] - end.frames[0][0],
        fps: 1000 / medianInterval,
        medianIntervalMs: medianInterval,
        worstIntervalMs: Math.max(...intervals),
        longFrames: intervals.filter(ms => ms > LONG_FRAME_MS).length,
        // Each long interval with the work of the frame before it: a long work is the game's own
        // stall, a short one the browser's.
        longIntervals: intervals.flatMap((ms, i) => (ms > LONG_FRAME_MS
            ? [{ atMs: end.frames[i][0] - start.ms, intervalMs: ms, workBeforeMs: end.frames[i][1] }] : [])),
        worstWorkMs: sortedWork[sortedWork.length - 1],
        medianWorkMs: median(work),
        p99WorkMs: sortedWork[Math.min(sortedWork.length - 1, Math.floor(sortedWork.length * 0.99))],
        memoryAtMenuBytes: start.memoryBytes,
        memoryAfterBytes: end.memoryBytes,
        canvas: start.canvas,
        sceneAfter,
        pageErrors: errors,
    };
}

function ensureBinary(binary) {
    if (fs.existsSync(binary)) {
        return;
    }
    note(`${path.relative(root, binary)} is missing: building the release preset`);
    for (const args of [['--preset', 'release'], ['--build', '--preset', 'release', '-j', process.env.BENCH_JOBS || '6']]) {
        const run = childProcess.spawnSync('cmake', args, { cwd: root, stdio: ['ignore', 2, 2] });
        if (run.status !== 0) {
            throw new Error(`cmake ${args.join(' ')} failed`);
        }
    }
}

// Runs the game on a fresh data directory of its own; the wall time in ms and what it printed.
function runGame(binary, args, { quiet = false, wrapper = [] } = {}) {
    const data = fs.mkdtempSync(path.join(os.tmpdir(), 'stockroom-web-bench-'));
    try {
        const command = [...wrapper, binary, ...args, '--data-dir', data];
        const began = process.hrtime.bigint();
        const run = childProcess.spawnSync(command[0], command.slice(1), {
            stdio: ['ignore', quiet ? 'ignore' : 'pipe', quiet ? 'ignore' : 'pipe'],
            maxBuffer: 256 * MIB,
            encoding: 'utf8',
        });
        const ms = Number(process.hrtime.bigint() - began) / 1e6;
        if (run.status !== 0) {
            throw new Error(`${command.join(' ')} exited with ${run.status ?? run.signal}:\n${(run.stderr || '').slice(-2000)}`);
        }
        return { ms, stdout: run.stdout || '', stderr: run.stderr || '' };
    } finally {
        fs.rmSync(data, { recursive: true, force: true });
    }
}

function desktop(binary) {
    ensureBinary(binary);
    note(`desktop: ${NATIVE_STARTS} cold starts, headless autoplay, memory, download`);
    const starts = [];
    for (let i = 0; i < NATIVE_STARTS; ++i) {
        starts.push(runGame(binary, ['--headless', '--frames', '1'], { quiet: true }).ms);
    }
    const play = runGame(binary, ['--headless', '--autoplay', '--autoplay-picks', '200', '--seed', '1']);
    const frames = /autoplay: (\d+) frames/.exec(play.stderr + play.stdout);
    if (!frames) {
        throw new Error('the headless autoplay printed no frame count');
    }
    const timed = runGame(binary, ['--headless', '--seconds', '7'], { wrapper: ['/usr/bin/time', '-f', '%M'] });
    const rssKb = Number(timed.stderr.trim().split('\n').pop());
    if (!Number.isFinite(rssKb)) {
        throw new Error('/usr/bin/time printed no peak resident size');
    }
    const dir = path.dirname(binary);
    const tar = childProcess.spawnSync('sh', ['-c', 'tar czhf - -C "$1" "$2" assets | wc -c', 'sh', dir, path.basename(binary)],
        { encoding: 'utf8' });
    const downloadBytes = Number(tar.stdout.trim());
    if (tar.status !== 0 || !downloadBytes) {
        throw new Error(`cannot pack ${dir}: ${tar.stderr}`);
    }
    return {
        startMedianMs: median(starts),
        starts,
        autoplayFrames: Number(frames[1]),
        autoplayWallMs: play.ms,
        autoplayMsPerFrame: play.ms / Number(frames[1]),
        peakRssBytes: rssKb * 1024,
        downloadBytes,
    };
}

function table(rows) {
    const header = ['goal', 'browser', 'limit', 'met', 'desktop'];
    const all = [header, ...rows];
    const widths = header.map((_, i) => Math.max(...all.map(r => r[i].length)));
    const line = row => row.map((cell, i) => cell.padEnd(widths[i])).join('  ').trimEnd();
    return [line(header), widths.map(w => '-'.repeat(w)).join('  '), ...rows.map(line)].join('\n');
}

function report(web, native) {
    const mb = bytes => `${(bytes / MB).toFixed(2)} MB`;
    const mib = bytes => `${(bytes / MIB).toFixed(1)} MiB`;
    const ms = value => `${value.toFixed(0)} ms`;
    const yes = ok => (ok ? 'yes' : 'no');
    const nativeStart = `${ms(native.startMedianMs)} (--headless --frames 1, median of ${NATIVE_STARTS})`;
    const play = web.autoplay;
    const transfer = web.transfer;
    const downloadBytes = `${mb(native.downloadBytes)} (binary + assets, tar.gz)`;
    // Chromium asks for brotli on 127.0.0.1; one that does not gets gzip, and the goal is then
    // measured as a brotli host would answer the same requests.
    const transferRows = transfer.acceptsBrotli
        ? [{ goal: 'first-visit transfer (brotli, as served)', browser: mb(transfer.bytes), limit: '<= 3.0 MB',
            met: transfer.bytes <= 3.0 * MB, desktop: downloadBytes }]
        : [{ goal: 'first-visit transfer (brotli, as a CDN sends it)', browser: mb(transfer.brotliBytes),
            limit: '<= 3.0 MB', met: transfer.brotliBytes <= 3.0 * MB, desktop: downloadBytes },
        { goal: 'first-visit transfer (gzip, as served)', browser: mb(transfer.bytes), limit: '-', met: null,
            desktop: '-' }];
    const goals = [
        ...transferRows,
        { goal: 'first frame, cold (median of 10)', browser: ms(web.cold.medianMs), limit: '<= 800 ms',
            met: web.cold.medianMs <= 800, desktop: nativeStart },
        { goal: 'first frame, service worker warm', browser: ms(web.warm.medianMs), limit: '<= 400 ms',
            met: web.warm.medianMs <= 400, desktop: nativeStart },
        { goal: 'autoplay frames/s (median)', browser: play.fps.toFixed(1), limit: '>= 58',
            met: play.fps >= 58,
            desktop: `${native.autoplayMsPerFrame.toFixed(3)} ms/frame headless (${(1000 / native.autoplayMsPerFrame).toFixed(0)} frames/s)` },
        { goal: 'autoplay worst frame interval', browser: `${play.worstIntervalMs.toFixed(1)} ms`,
            limit: `<= ${LONG_FRAME_MS} ms`, met: play.worstIntervalMs <= LONG_FRAME_MS, desktop: '-' },
        { goal: `autoplay frames over ${LONG_FRAME_MS} ms`, browser: `${play.longFrames} of ${play.frames - 1}`,
            limit: '0', met: play.longFrames === 0, desktop: '-' },
        { goal: 'autoplay work per frame (median)', browser: `${play.medianWorkMs.toFixed(2)} ms`, limit: '-',
            met: null, desktop: `${native.autoplayMsPerFrame.toFixed(3)} ms` },
        { goal: 'memory at the menu', browser: `${mib(web.transfer.memoryBytes)} (wasm)`, limit: '<= 96 MiB',
            met: web.transfer.memoryBytes <= 96 * MIB, desktop: `${mib(native.peakRssBytes)} (peak RSS)` },
    ];
    const rows = goals.map(g => [g.goal, g.browser, g.limit, g.met === null ? '-' : yes(g.met), g.desktop]);
    const largest = web.transfer.files.slice(0, 6)
        .map(f => `  ${f.file.padEnd(24)} ${(f.bytes / MB).toFixed(3)} MB`).join('\n');
    const text = [
        table(rows),
        '',
        `first visit: ${web.transfer.responses} responses until the menu, ${web.transfer.workerResponses} of them the ` +
            `service worker's caching of the build (${mb(web.transfer.workerBytes)}); Accept-Encoding ` +
            `${transfer.accepted.map(a => `"${a}"`).join(', ') || 'not seen'}; encodings served: ` +
            `${Object.entries(transfer.served).map(([coding, n]) => `${coding} ${n}`).join(', ')}; the largest files:`,
        largest,
        `cold loads (ms): ${web.cold.times.map(t => t.toFixed(0)).join(' ')}`,
        `warm reloads (ms): ${web.warm.times.map(t => t.toFixed(0)).join(' ')}; wasm and data from the ` +
            `service worker ${web.warm.downloadsFromWorker} times, from the network ${web.warm.downloadsFromNetwork}`,
        `autoplay: ${play.frames} frames over ${(play.spanMs / 1000).toFixed(1)} s, median interval ` +
            `${play.medianIntervalMs.toFixed(2)} ms, work median ${play.medianWorkMs.toFixed(2)} ms, p99 ` +
            `${play.p99WorkMs.toFixed(2)} ms, worst ${play.worstWorkMs.toFixed(2)} ms, canvas ${play.canvas.join('x')}, memory after ${mib(play.memoryAfterBytes)}` +
            (play.longIntervals.length ? `\nlong intervals (ms, the work of the frame before): ${
                play.longIntervals.map(l => `${l.intervalMs.toFixed(0)} (${l.workBeforeMs.toFixed(1)})`).join(', ')}` : '') +
            (play.pageErrors.length ? `, page errors: ${play.pageErrors.slice(0, 3).join(' | ')}` : ''),
    ].join('\n');
    return { text, goals };
}

async function main() {
    const options = parseArguments(process.argv.slice(2));
    if (!fs.existsSync(path.join(options.dist, 'index.html'))) {
        throw new Error(`${options.dist} has no index.html (scripts/web --build-only writes it)`);
    }
    const native = desktop(options.binary);
    const { server, url } = await serve(options.dist);
    let browser = null;
    try {
        browser = await chromium.launch({ executablePath: findChromium(), args: LAUNCH_ARGS });
        const web = {};
        web.transfer = await firstVisit(browser, url, options.dist);
        web.cold = await coldLoads(browser, url);
        web.warm = await warmLoads(browser, url);
        web.autoplay = await autoplay(browser, url);
        const { text, goals } = report(web, native);
        console.log(text);
        if (options.json) {
            fs.writeFileSync(options.json, `${JSON.stringify({ browser: web, desktop: native, goals }, null, 2)}\n`);
        }
    } finally {
        if (browser) {
            await browser.close();
        }
        server.removeAllListeners('exit');
        server.kill();
    }
}

main().catch(error => {
    console.error(`web bench failed: ${error.stack || error.message}`);
    process.exit(1);
});
