// Debian's Chromium, headless, as the page's tests and benchmark start it: found on PATH, with a
// fresh profile and none of its own network traffic (updates, sync, field trials), so that what
// the page fetches is all there is.
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { delimiter, join, resolve } from 'node:path';

// NODE_PATH may be relative to where the script was started (./dev bench gives build/...).
const require = createRequire(join(resolve(process.env.NODE_PATH ?? '.'), 'resolve-from-here.js'));
export const { chromium } = require('playwright-core');

function onPath(program) {
    for (const folder of (process.env.PATH ?? '').split(delimiter)) {
        const candidate = join(folder, program);
        if (spawnSync('test', ['-x', candidate]).status === 0) return candidate;
    }
    throw new Error(`${program} is not on PATH (./dev installs Debian's chromium)`);
}

export function launchChromium(profileFolder, options = {}) {
    const flags = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
        '--disable-component-update', '--disable-sync', '--lang=en-US'];
    // Chromium's sandbox refuses to start as root (as CI runs); anyone else keeps it.
    if (process.getuid?.() === 0) flags.push('--no-sandbox');
    return chromium.launchPersistentContext(profileFolder, {
        executablePath: onPath('chromium'),
        headless: true,
        args: flags,
        locale: 'en-US',
        timezoneId: 'UTC',
        viewport: { width: 1280, height: 900 },
        ...options,
    });
}
