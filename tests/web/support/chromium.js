// Where Debian's Chromium is and how the browser suite and the web bench start it: the flags keep
// it off a network this machine does not have (playwright-core adds --no-sandbox itself).
'use strict';

const fs = require('node:fs');
const path = require('node:path');

const LAUNCH_ARGS = ['--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--disable-quic'];

function findChromium() {
    if (process.env.STOCKROOM_CHROMIUM) {
        return process.env.STOCKROOM_CHROMIUM;
    }
    for (const dir of (process.env.PATH || '').split(path.delimiter)) {
        for (const name of ['chromium', 'chromium-browser']) {
            const candidate = path.join(dir, name);
            try {
                fs.accessSync(candidate, fs.constants.X_OK);
                return candidate;
            } catch {
                // not in this directory
            }
        }
    }
    throw new Error('no chromium on PATH (scripts/bootstrap installs it)');
}

module.exports = { LAUNCH_ARGS, findChromium };
