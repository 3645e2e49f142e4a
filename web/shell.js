// The page around the game. It keeps the game to one tab, downloads the build with a bar that
// counts real bytes, restores the saved game from IndexedDB before main runs, and turns anything
// that stops the game (a bad option in the address, a failed download, a store that cannot be read)
// into a screen that says so, never a blank page or a silent fresh start.
(function () {
    'use strict';

    const DOWNLOADS = ['stockroom.wasm', 'stockroom.data', 'stockroom.js'];
    // Enough of the game's output to show why it stopped, not its whole log.
    const KEPT_LINES = 400;

    const screen = document.getElementById('screen');
    const canvas = document.getElementById('canvas');
    const ui = {
        loading: screen.querySelector('.loading'),
        bar: screen.querySelector('.bar'),
        fill: screen.querySelector('.fill'),
        percent: screen.querySelector('.percent'),
        title: screen.querySelector('.title'),
        detail: screen.querySelector('.detail'),
        output: screen.querySelector('.output'),
        button: screen.querySelector('.button'),
    };

    let gameReady = false;
    let stopped = false;
    const output = [];

    let settle;
    const ready = new Promise((resolve, reject) => {
        settle = { resolve, reject };
    });
    // A start that fails is shown on the page; a caller that never asked must not see it as unhandled.
    ready.catch(() => {});

    window.stockroom = {
        command(line) {
            return ready.then(() => window.Module.stockroomCommand(line));
        },
    };

    function remember(line) {
        output.push(String(line));
        if (output.length > KEPT_LINES) {
            output.splice(0, output.length - KEPT_LINES);
        }
    }

    // Shows a message in place of the game. Only the first one counts: what stopped the game is the
    // news, and whatever fails after it is a consequence.
    function stop({ title, detail, text = '', button = 'Retry', action = () => location.reload() }) {
        if (stopped) {
            return;
        }
        stopped = true;
        ui.title.textContent = title;
        ui.detail.textContent = detail;
        ui.output.textContent = text;
        ui.output.hidden = text === '';
        ui.button.textContent = button;
        ui.button.hidden = false;
        ui.button.onclick = action;
        screen.dataset.state = 'message';
        settle.reject(new Error(detail ? `${title}: ${detail}` : title));
    }

    function collected(extra) {
        return output.concat(extra ? [extra] : []).join('\n').trim();
    }

    // Every query parameter is the command-line option of its name: ?seed=7&automation is
    // --seed 7 --automation. Text that does not decode is passed on as written, so the game's own
    // option check names it.
    function argumentsFromQuery(search) {
        const decode = text => {
            try {
                return decodeURIComponent(text.replace(/\+/g, ' '));
            } catch {
                return text;
            }
        };
        const args = [];
        for (const part of search.replace(/^\?/, '').split('&')) {
            if (part === '') {
                continue;
            }
            const at = part.indexOf('=');
            args.push(`--${decode(at < 0 ? part : part.slice(0, at))}`);
            if (at >= 0) {
                args.push(decode(part.slice(at + 1)));
            }
        }
        return args;
    }

    function buildSizes() {
        try {
            const sizes = JSON.parse(document.getElementById('stockroom-build').textContent).sizes || {};
            return DOWNLOADS.every(name => sizes[name] > 0) ? sizes : null;
        } catch {
            return null;
        }
    }

    class DownloadError extends Error {
        constructor(file, reason) {
            super(`${file}: ${reason}`);
        }
    }

    function downloadFailed(error) {
        const reason = String(error && error.message || error);
        stop({
            title: 'Stockroom could not be downloaded',
            detail: `${reason}. Check the connection, then retry.`,
        });
    }

    // The three files come down together; the bar counts the bytes that arrived (after the
    // transfer's compression is undone) against the sizes written into the page at assembly.
    function download() {
        const sizes = buildSizes();
        const received = Object.fromEntries(DOWNLOADS.map(name => [name, 0]));
        let drawn = -1;
        ui.bar.classList.toggle('unsized', !sizes);
        const showProgress = () => {
            if (!sizes) {
                return;
            }
            const total = DOWNLOADS.reduce((sum, name) => sum + sizes[name], 0);
            const got = DOWNLOADS.reduce((sum, name) => sum + received[name], 0);
            const percent = Math.min(100, Math.floor((got * 100) / total));
            if (percent !== drawn) {
                drawn = percent;
                ui.fill.style.width = `${percent}%`;
                ui.percent.textContent = `${percent}%`;
                ui.loading.setAttribute('aria-valuenow', String(percent));
            }
        };
        showProgress();

        // What went wrong in a stream, kept here: a Response reading an errored stream reports only
        // a generic TypeError.
        let failure = null;
        const failed = error => {
            failure = failure || error;
            return error;
        };
        const counted = (name, response) => {
            if (!response.body) {
                return response.arrayBuffer().then(bytes => {
                    received[name] = bytes.byteLength;
                    showProgress();
                    return new Response(bytes);
                });
            }
            const reader = response.body.getReader();
            const expected = sizes ? sizes[name] : 0;
            const body = new ReadableStream({
                async pull(controller) {
                    let chunk;
                    try {
                        chunk = await reader.read();
                    } catch {
                        controller.error(failed(new DownloadError(name, 'the connection broke off')));
                        return;
                    }
                    if (chunk.done) {
                        if (expected && received[name] !== expected) {
                            controller.error(failed(new DownloadError(name,
                                `it arrived damaged (${received[name]} of ${expected} bytes)`)));
                        } else {
                            controller.close();
                        }
                        return;
                    }
                    received[name] += chunk.value.byteLength;
                    showProgress();
                    controller.enqueue(chunk.value);
                },
                cancel(reason) {
                    return reader.cancel(reason);
                },
            });
            return new Response(body, { headers: { 'Content-Type': response.headers.get('Content-Type') || '' } });
        };

        const fetched = name => fetch(name).then(response => {
            if (!response.ok) {
                throw new DownloadError(name, `the server answered ${response.status} ${response.statusText}`.trim());
            }
            return counted(name, response);
        }, () => {
            throw new DownloadError(name, 'the network is unreachable');
        });

        // The wasm compiles while it streams in, so the data's download hides most of the compile.
        const compiled = fetched('stockroom.wasm').then(response => {
            const wasm = new Response(response.body, { headers: { 'Content-Type': 'application/wasm' } });
            const compile = typeof WebAssembly.compileStreaming === 'function'
                ? WebAssembly.compileStreaming(wasm)
                : wasm.arrayBuffer().then(bytes => WebAssembly.compile(bytes));
            return compile.catch(error => {
                throw failure || new DownloadError('stockroom.wasm', `it arrived damaged (${error.message})`);
            });
        });
        const data = fetched('stockroom.data').then(response => response.arrayBuffer());
        const script = fetched('stockroom.js').then(response => response.blob());
        return Promise.all([compiled, data, script]).then(([wasm, bytes, loader]) => ({ wasm, bytes, loader }), error => {
            throw failure || error;
        });
    }

    function restoreStore() {
        try {
            const fs = window.Module.FS;
            fs.mkdir('/data');
            fs.mount(IDBFS, {}, '/data');
        } catch (error) {
            storeUnreadable(error);
            return;
        }
        window.Module.addRunDependency('restore');
        window.Module.FS.syncfs(true, error => {
            if (error) {
                storeUnreadable(error);
            } else {
                window.Module.removeRunDependency('restore');
            }
        });
    }

    // The game never starts on a store it could not read: a fresh one would overwrite the player's.
    function storeUnreadable(error) {
        stop({
            title: 'Stockroom could not start',
            detail: `Your saved game could not be read from this browser's storage: ${error && error.message || error}`,
            button: 'Reload',
        });
    }

    // main returned or exit was called. The game's own frame loop keeps it alive after a normal
    // start, so 0 before the game is up is --help or --version, worth showing too.
    function exited(status) {
        if (status === 0 && gameReady) {
            return;
        }
        if (status === 0) {
            stop({ title: 'Stockroom', detail: '', text: collected(), button: 'Play', action: playWithoutOptions });
        } else if (status === 2) {
            stop({
                title: 'Stockroom could not start',
                detail: 'The address asks for an option the game does not accept. Each query parameter is a command-line option:',
                text: collected(),
                button: 'Play without options',
                action: playWithoutOptions,
            });
        } else {
            stop({
                title: 'Stockroom stopped',
                detail: `The game ended with status ${status}.`,
                text: collected(),
                button: 'Reload',
            });
        }
    }

    function playWithoutOptions() {
        location.href = location.pathname;
    }

    function gameStarted() {
        gameReady = true;
        if (!stopped) {
            screen.dataset.state = 'gone';
        }
        settle.resolve();
        registerServiceWorker();
    }

    function registerServiceWorker() {
        if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) {
            return;
        }
        navigator.serviceWorker.register('sw.js').catch(error => {
            console.warn(`Stockroom will not start offline: ${error.message}`);
        });
    }

    function flushStore() {
        if (gameReady && typeof window.Module.stockroomFlushStore === 'function') {
            window.Module.stockroomFlushStore();
        }
    }

    function start() {
        if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function' ||
            typeof fetch !== 'function') {
            stop({
                title: 'This browser cannot run Stockroom',
                detail: 'The game needs WebAssembly, which this browser does not have or has turned off. ' +
                    'Open the page in a current browser, then retry.',
            });
            return;
        }
        document.addEventListener('visibilitychange', () => {
            if (document.visibilityState === 'hidden') {
                flushStore();
            }
        });
        window.addEventListener('pagehide', flushStore);

        download().then(({ wasm, bytes, loader }) => {
            window.Module = {
                canvas,
                arguments: argumentsFromQuery(location.search),
                preRun: [restoreStore],
                print(line) {
                    remember(line);
                    console.log(line);
                },
                printErr(line) {
                    remember(line);
                    console.error(line);
                },
                instantiateWasm(imports, receive) {
                    WebAssembly.instantiate(wasm, imports).then(instance => receive(instance, wasm), error => {
                        stop({ title: 'Stockroom could not start', detail: String(error.message || error), text: collected() });
                    });
                    return {};
                },
                getPreloadedPackage: () => bytes,
                onGameReady: gameStarted,
                // With the runtime kept alive emscripten calls quit, not onExit; either may come.
                onExit: exited,
                quit(status, toThrow) {
                    exited(status);
                    throw toThrow;
                },
                onAbort(what) {
                    stop({
                        title: 'Stockroom stopped',
                        detail: 'Something went wrong inside the game.',
                        text: collected(String(what || '')),
                        button: 'Reload',
                    });
                },
            };
            // The loader runs from the bytes already here rather than a second request: all three
            // files then come from the same answer (one build, even if a new one is installing).
            const tag = document.createElement('script');
            tag.src = URL.createObjectURL(new Blob([loader], { type: 'text/javascript' }));
            tag.onload = () => URL.revokeObjectURL(tag.src);
            tag.onerror = () => downloadFailed(new DownloadError('stockroom.js', 'the script did not run'));
            document.body.appendChild(tag);
        }, downloadFailed);
    }

    // An error thrown while the game starts would otherwise leave the bar standing at 100%.
    window.addEventListener('error', event => {
        if (!gameReady) {
            stop({
                title: 'Stockroom could not start',
                detail: 'Something went wrong while the game started.',
                text: collected(String(event.error && event.error.stack || event.message)),
                button: 'Reload',
            });
        }
    });

    canvas.addEventListener('contextmenu', event => event.preventDefault());
    // Safari ignores user-scalable=no; its pinch is a gesture event of its own.
    document.addEventListener('gesturestart', event => event.preventDefault());

    // One tab at a time: a second one would write over the first's store. The lock is held for as
    // long as this page lives; a browser without Web Locks has no second tab to tell apart.
    let began = false;
    const begin = () => {
        if (!began) {
            began = true;
            start();
        }
    };
    if (navigator.locks && typeof navigator.locks.request === 'function') {
        navigator.locks.request('stockroom-game', { ifAvailable: true }, lock => {
            if (!lock) {
                stop({
                    title: 'Stockroom is open in another tab',
                    detail: 'Close the other tab, then reload this one.',
                    button: 'Reload',
                });
                return undefined;
            }
            begin();
            return new Promise(() => {});
        }).catch(begin);
    } else {
        begin();
    }
})();
