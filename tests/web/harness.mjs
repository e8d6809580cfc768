// What every suite of the page's tests shares: the site served on a free port, Debian's Chromium
// started headless with a fresh profile, rotaglen-cli run as a process beside the page with a store
// of its own, and failures collected so that one run reports every one of them.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { parseArgs } from 'node:util';

import { launchChromium } from '../../web/chromium.mjs';
import { serve } from '../../web/serve.mjs';

const require = createRequire(join(process.env.NODE_PATH ?? process.cwd(), 'resolve-from-here.js'));
export const axeSource = readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

const { values: args, positionals } = parseArgs({
    options: { site: { type: 'string' }, cli: { type: 'string' }, 'chart-lines': { type: 'string' } },
    allowPositionals: true,
});
export const site = args.site;
export const suiteName = positionals[0];

// The planner's own chart for a conversion, from the native program beside the page: its JSON.
export function plannerChart(...chartArgs) {
    const run = spawnSync(args['chart-lines'], chartArgs, { encoding: 'utf8' });
    if (run.status !== 0) throw new Error(`chart lines of ${chartArgs.join(' ')}: ${run.stderr}`);
    return JSON.parse(run.stdout);
}

// Every failure of the suite, reported together at its end.
const failures = [];
export function check(condition, what, detail = '') {
    if (!condition) failures.push(detail === '' ? what : `${what}\n      ${detail}`);
    return condition;
}
export function checkEqual(actual, expected, what) {
    const same = JSON.stringify(actual) === JSON.stringify(expected);
    return check(same, what, `page: ${JSON.stringify(actual)}\n      cli:  ${JSON.stringify(expected)}`);
}

const scratch = mkdtempSync(join(tmpdir(), 'rotaglen-web-test-'));
export const scratchFolder = scratch;

// rotaglen-cli with a store of its own and a fixed locale; gives its exit status and both outputs.
export function cli(...cliArgs) {
    const run = spawnSync(args.cli, cliArgs, {
        encoding: 'utf8',
        env: { ...process.env, LANG: 'C.UTF-8', LC_ALL: 'C.UTF-8', XDG_DATA_HOME: join(scratch, 'cli-data') },
    });
    return { status: run.status, out: run.stdout, err: run.stderr };
}

// RFC 4180 as rotaglen-cli writes it: quoted fields may hold commas, quotes and line ends.
export function parseCsv(text) {
    const rows = [];
    let row = [];
    let field = '';
    let quoted = false;
    for (let i = 0; i < text.length; ++i) {
        const c = text[i];
        if (quoted) {
            if (c === '"' && text[i + 1] === '"') (field += '"'), ++i;
            else if (c === '"') quoted = false;
            else field += c;
        } else if (c === '"') quoted = true;
        else if (c === ',') row.push(field), (field = '');
        else if (c === '\r' && text[i + 1] === '\n') row.push(field), rows.push(row), (row = []), (field = ''), ++i;
        else field += c;
    }
    if (field !== '' || row.length) row.push(field), rows.push(row);
    return rows;
}

export async function startBrowser(options = {}) {
    const server = await serve(site, 0);
    const base = `http://127.0.0.1:${server.address().port}/`;
    const context = await launchChromium(mkdtempSync(join(scratch, 'profile-')), { acceptDownloads: true, ...options });
    return {
        base,
        context,
        async close() {
            await context.close();
            server.close();
        },
    };
}

// The page opened and its core started.
export async function openPage(browser, page = null) {
    const tab = page ?? browser.context.pages()[0] ?? (await browser.context.newPage());
    tab.on('pageerror', (error) => {
        console.error(`page error: ${error.message}`);
        check(false, 'the page throws no error', error.message);
    });
    tab.setDefaultTimeout(10000);
    await tab.goto(browser.base);
    await tab.waitForSelector('body[data-own=loaded]');
    return tab;
}

// A rotor chosen as a user would: its name typed into the search box, then picked from the list.
export async function chooseRotor(page, name) {
    await page.fill('#search', name);
    await page.selectOption('#rotor', name);
}

export async function chooseTab(page, name) {
    await page.getByRole('tab', { name, exact: true }).click();
}

// The result a panel shows: its columns' keys and each row's texts, as the CLI's CSV has them.
// The result's cells by their keys, each as programs read it (data-value: a k factor exact, as
// rotaglen-cli's CSV writes it) or, with `asShown`, the cells people see, as the page shows them.
export async function shownResult(page, panel, asShown = false) {
    return page.$$eval(`${panel} .result table tr`, (rows, shown) =>
        rows
            .filter((row) => !(shown && row.hidden))
            .map((row) => [...row.querySelectorAll('td[data-key]')]
                .filter((cell) => !(shown && cell.hidden))
                .map((cell) => [cell.dataset.key, shown ? cell.textContent : cell.dataset.value])),
    asShown);
}

// The first row of `rotaglen-cli ... --format csv`, by its columns' names.
export function cliFigures(...args) {
    const [header, row] = parseCsv(cli(...args, '--format', 'csv').out);
    return Object.fromEntries(header.map((key, i) => [key, row[i]]));
}

// The texts of rotaglen-cli's output for people, up to its notes: a table's rows, cut where its
// line of dashes marks each column, or a single result's values, one a line after its heading.
export function cliTexts(output) {
    const [body] = output.split('\n\n');
    const lines = body.split('\n').filter((line) => line.trim() !== '');
    if (lines.length > 1 && /^[- ]+$/.test(lines[1])) {
        const columns = [...lines[1].matchAll(/-+/g)].map((dashes) => [dashes.index, dashes.index + dashes[0].length]);
        return lines.slice(2).map((line) => columns.map(([from, to], i) =>
            line.slice(from, i === columns.length - 1 ? undefined : to).trim()));
    }
    return [lines.map((line) => line.replace(/^\S+(?: \S+)*\s{2,}/, '').trim())];
}

// The texts cut off in a part of the page (for page.$eval): a choice box's choice, each alone in a
// copy of its box laid out as wide as it needs, wider than the box; a figure typed wider than its box.
export const cutOffTexts = (panel) => {
    const cut = [];
    for (const box of panel.querySelectorAll('select')) {
        if (!box.checkVisibility()) continue;
        for (const choice of box.options) {
            const alone = box.cloneNode(false);
            alone.removeAttribute('id');
            alone.append(new Option(choice.text, choice.value));
            alone.style.cssText = 'position: absolute; visibility: hidden; width: max-content; min-width: 0; max-width: none';
            box.after(alone);
            const needed = alone.getBoundingClientRect().width;
            alone.remove();
            const width = box.getBoundingClientRect().width;
            if (needed > width + 0.5) cut.push(`"${choice.text}" needs ${needed} px, its box is ${width}`);
        }
    }
    for (const box of panel.querySelectorAll('input')) {
        if (box.checkVisibility() && box.value !== '' && box.scrollWidth > box.clientWidth) cut.push(`"${box.value}" in a box ${box.clientWidth} px wide`);
    }
    return cut;
};

export async function finish(browser) {
    if (browser) await browser.close();
    rmSync(scratch, { recursive: true, force: true });
    if (failures.length) {
        console.error(`web.${suiteName}: ${failures.length} failed:`);
        for (const failure of failures) console.error(`  - ${failure}`);
        process.exit(1);
    }
    console.log(`web.${suiteName}: passed`);
}
