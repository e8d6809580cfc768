// The register and run log in the browser, at a clock the test fixes: the same rotors, rules, runs,
// corrections and inspections given to the page's forms and to rotaglen-cli at the same time give
// each serial the CLI's status, and the register and runs the CLI's CSV; a run past a limit is
// refused at its box with nothing logged; the log is kept over a reload, entries the page cannot
// read kept in their place; and the log's CSV exported and imported into an empty browser gives
// the same register.
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { axeSource, check, checkEqual, chooseTab, cli, finish, openPage, scratchFolder, startBrowser } from './harness.mjs';

const now = new Date('2026-06-01T12:00:00Z');

async function openAt(browser, page = null) {
    const tab = page ?? (await browser.context.newPage());
    await tab.clock.setFixedTime(now);
    await openPage(browser, tab);
    await tab.waitForSelector('body[data-log=loaded]');
    await chooseTab(tab, 'Rotor log');
    return tab;
}

// A form of the log filled in and sent: its boxes by their names.
async function submit(page, kind, boxes) {
    const form = `#panel-log form[data-kind=${kind}]`;
    for (const [name, value] of Object.entries(boxes)) {
        const box = `${form} [data-field="${name}"]`;
        if (value === true) await page.selectOption(box, 'yes');
        else await page.fill(box, value);
    }
    await page.click(`${form} button[type=submit]`);
    await page.waitForSelector('#panel-log:not([data-busy])');
    return page.$$eval(`${form} .problem[role=alert]`, (nodes) => nodes.map((node) => node.textContent));
}

async function register(page) {
    return page.$$eval('#log-register tbody tr', (rows) =>
        rows.map((row) => Object.fromEntries([...row.querySelectorAll('td[data-key]')].map((cell) => [cell.dataset.key, cell.textContent]))));
}

async function runs(page) {
    return page.$$eval('#log-runs tbody tr', (rows) =>
        rows.map((row) => Object.fromEntries([...row.querySelectorAll('td[data-key]')].map((cell) => [cell.dataset.key, cell.textContent]))));
}

// The CLI's clock, fixed as the page's is.
process.env.ROTAGLEN_NOW_EPOCH = String(now.getTime() / 1000);

// Each step as the page's form takes it and as the CLI's command line does.
const steps = [
    ['serial', { serial: 'SN-100', rotor: 'SW 41Ti', made: '2020-01-15', name: 'cold room' },
        ['register', 'add', 'SN-100', '--rotor', 'SW 41Ti', '--made', '2020-01-15', '--name', 'cold room']],
    ['serial', { serial: 'SN-200', rotor: 'SW 41Ti', bought: '2024-05-01' }, ['register', 'add', 'SN-200', '--rotor', 'SW 41Ti', '--bought', '2024-05-01']],
    ['serial', { serial: 'SN-300', rotor: 'SS-34', made: '2019-08-01' }, ['register', 'add', 'SN-300', '--rotor', 'SS-34', '--made', '2019-08-01']],
    ['rules', { rotor: 'SW 41Ti', max_runs: '10', derate_after: '4', derated_speed: '38000' },
        ['register', 'rules', 'SW 41Ti', '--max-runs', '10', '--derate-after', '4', '--derated-speed', '38000']],
    ['rules', { serial: 'SN-300', inspect_every_runs: '5', max_years: '7' },
        ['register', 'rules', '--serial', 'SN-300', '--inspect-every-runs', '5', '--max-years', '7']],
    ...Array.from({ length: 9 }, (_, i) => ['run', { serial: 'SN-100', at: `2026-05-0${i + 1}T09:00`, user: 'ana', rpm: '36000', minutes: '90' },
        ['log', 'add', 'SN-100', '--at', `2026-05-0${i + 1}T09:00`, '--user', 'ana', '--rpm', '36000', '--minutes', '90']]),
    ['correction', { run: '9', minutes: '60', user: 'ben', reason: 'stopped early' },
        ['log', 'correct', '9', '--minutes', '60', '--user', 'ben', '--reason', 'stopped early']],
    ['correction', { run: '8', rpm: '39000', user: 'ben', reason: 'the display said 39000' },
        ['log', 'correct', '8', '--rpm', '39000', '--user', 'ben', '--reason', 'the display said 39000']],
    ...['2026-05-01T10:00', '2026-05-02T10:00'].map((at) => ['run', { serial: 'SN-300', at, user: 'cy', rpm: '15000', minutes: '20', density: '1.2', note: 'pellets' },
        ['log', 'add', 'SN-300', '--at', at, '--user', 'cy', '--rpm', '15000', '--minutes', '20', '--density', '1.2', '--note', 'pellets']]),
    ['inspection', { serial: 'SN-300', date: '2026-05-03', user: 'dee' }, ['register', 'inspected', 'SN-300', '--date', '2026-05-03', '--user', 'dee']],
    ...['2026-05-04T10:00', '2026-05-05T10:00', '2026-05-06T10:00', '2026-05-07T10:00', '2026-05-08T10:00'].map((at) =>
        ['run', { serial: 'SN-300', at, user: 'cy', rpm: '15000', minutes: '20', temperature: '4' },
            ['log', 'add', 'SN-300', '--at', at, '--user', 'cy', '--rpm', '15000', '--minutes', '20', '--temperature', '4']]),
    ['correction', { run: '12', void: true, user: 'ben', reason: 'logged on the wrong rotor' },
        ['log', 'correct', '12', '--void', '--user', 'ben', '--reason', 'logged on the wrong rotor']],
    ['retirement', { serial: 'SN-200', reason: 'dropped while loading' }, ['register', 'retire', 'SN-200', '--reason', 'dropped while loading']],
];

const cliBrowser = await startBrowser();
let page = await openAt(cliBrowser);
for (const [kind, boxes, cliArgs] of steps) {
    const said = cli(...cliArgs);
    check(said.status === 0, `the CLI takes ${cliArgs.join(' ')}`, said.err);
    checkEqual(await submit(page, kind, boxes), [], `the page takes ${cliArgs.join(' ')}`);
    // What the CLI says on its standard error beside a step the page says too.
    const told = said.err.trim().replace(/^rotaglen-cli: (warning: |note: )?/, '');
    const shown = await page.textContent('#log-problem');
    if (told) check(shown.includes(told), `the page tells what the CLI tells of ${cliArgs.join(' ')}`, `page: ${shown}\n      cli:  ${said.err}`);
    else check(await page.isHidden('#log-problem'), `the page tells nothing of ${cliArgs.join(' ')}`, shown);
}
for (const serial of ['SN-100', 'SN-200', 'SN-300']) {
    const shown = (await register(page)).find((row) => row.serial === serial);
    const cliStatus = JSON.parse(cli('register', 'show', serial, '--format', 'json').out);
    for (const [key, value] of Object.entries(cliStatus)) {
        const same = typeof value === 'number' ? Number(shown[key]) === value : shown[key] === (value ?? '');
        check(same, `${serial}: the page's ${key} is the CLI's`, `page: ${JSON.stringify(shown[key])}\n      cli:  ${JSON.stringify(value)}`);
    }
}
const compared = (await register(page)).find((row) => row.serial === 'SN-300');
check(compared.status === 'inspection due' && compared.warnings.includes('it is retired on 2026-08-01'),
    'the status compared holds an inspection due and a warning at 90 % of a rule', JSON.stringify(compared));
const downloadOf = async (button) => {
    const file = page.waitForEvent('download');
    await page.click(button);
    return readFileSync(await (await file).path(), 'utf8');
};
checkEqual(await downloadOf('#log-register-csv'), cli('register', 'list', '--format', 'csv').out, 'the register\'s CSV is rotaglen-cli register list\'s');
checkEqual(await downloadOf('#log-runs-csv'), cli('log', 'list', '--format', 'csv').out, 'the runs\' CSV is rotaglen-cli log list\'s');
await page.click('#log-register button[data-runs="SN-300"]');
checkEqual(await downloadOf('#log-runs-csv'), cli('log', 'list', 'SN-300', '--format', 'csv').out, 'one serial\'s runs are rotaglen-cli log list SERIAL\'s');
// The register and a serial's runs read whole on a phone, a laptop and a 4K screen: the page
// does not scroll sideways, no cell is cut off by the window, by its table's box or by its own
// edges, and with the page at its top the first serial, its status and its warnings are on the
// first screen, above the forms.
for (const [width, height] of [[360, 740], [1280, 800], [3840, 2160]]) {
    // Opened at its size, as a phone opens it: the rotor chooser closed to its bar.
    await page.setViewportSize({ width, height });
    await openAt(cliBrowser, page);
    await page.click('#log-register button[data-runs="SN-300"]');
    const seen = await page.evaluate(() => {
        window.scrollTo(0, 0);
        const cut = [];
        for (const cell of document.querySelectorAll('#log-register :is(td, th), #log-runs :is(td, th)')) {
            // A head a phone leaves to screen readers, its headings shown beside each figure.
            if (!cell.checkVisibility() || cell.closest('thead')?.getBoundingClientRect().width <= 1) continue;
            const rect = cell.getBoundingClientRect();
            const box = cell.closest('.table-scroll').getBoundingClientRect();
            const text = `${cell.dataset.key ?? 'runs'} "${cell.textContent}"`;
            if (rect.left < Math.max(0, box.left) - 0.5 || rect.right > Math.min(innerWidth, box.right) + 0.5)
                cut.push(`${text} at ${rect.left}-${rect.right} px in ${box.left}-${box.right}`);
            if (cell.scrollWidth > cell.clientWidth + 1) cut.push(`${text} needs ${cell.scrollWidth} px in ${cell.clientWidth}`);
        }
        const first = document.querySelector('#log-register tbody tr');
        const bottomOf = (key) => first.querySelector(`td[data-key=${key}]`).getBoundingClientRect().bottom;
        return {
            pageWide: document.documentElement.scrollWidth - document.documentElement.clientWidth,
            cut,
            first: first.querySelector('td[data-key=serial]').textContent,
            warnings: first.querySelector('td[data-key=warnings]').textContent,
            bottoms: ['serial', 'status', 'warnings'].map((key) => [key, bottomOf(key)]),
            formTop: document.querySelector('#panel-log form').getBoundingClientRect().top,
            registerBottom: document.querySelector('#log-register').getBoundingClientRect().bottom,
        };
    });
    const at = `${width} x ${height}`;
    check(seen.pageWide <= 0, `${at}: the log does not scroll sideways`, `${seen.pageWide} px too wide`);
    checkEqual(seen.cut, [], `${at}: every cell of the register and the runs read whole`);
    check(seen.first === 'SN-100' && seen.warnings !== '', `${at}: the first serial has warnings to look at`, JSON.stringify(seen));
    for (const [key, bottom] of seen.bottoms) check(bottom <= height, `${at}: the first serial's ${key} on the first screen`, `it ends at ${bottom} px`);
    check(seen.formTop >= seen.registerBottom, `${at}: the forms below the register`, JSON.stringify(seen));
    // Laid out as cards or as a table, the register and the runs are still tables to a screen reader.
    await page.addScriptTag({ content: axeSource });
    const { violations } = await page.evaluate(() => window.axe.run('#panel-log', { runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'best-practice'] } }));
    checkEqual(violations.map((violation) => violation.id), [], `${at}: axe-core finds no violation in the log`);
    const { nodes } = await (await cliBrowser.context.newCDPSession(page)).send('Accessibility.getFullAXTree');
    const tables = nodes.filter((node) => !node.ignored && node.role?.value === 'table').length;
    const cells = nodes.filter((node) => !node.ignored && node.role?.value === 'cell').length;
    check(tables === 2 && cells > 20, `${at}: the register and the runs are tables to the browser`, `${tables} tables, ${cells} cells`);
}

await cliBrowser.close();

// A reader in a zone with summer time: a run of each season read and shown at its own offset, as
// the CLI reads and shows it there.
{
    process.env.TZ = 'Europe/Berlin';
    const berlin = await startBrowser({ timezoneId: 'Europe/Berlin' });
    page = await openAt(berlin);
    const zoned = [
        ['serial', { serial: 'SN-B', rotor: 'SS-34', made: '2020-01-15' }, ['register', 'add', 'SN-B', '--rotor', 'SS-34', '--made', '2020-01-15']],
        ...['2026-01-10T09:00', '2026-05-10T09:00', '2026-03-29T03:30'].map((at) => ['run', { serial: 'SN-B', at, user: 'ana', rpm: '15000', minutes: '20' },
            ['log', 'add', 'SN-B', '--at', at, '--user', 'ana', '--rpm', '15000', '--minutes', '20']]),
    ];
    for (const [kind, boxes, cliArgs] of zoned) {
        check(cli(...cliArgs).status === 0, `in Berlin the CLI takes ${cliArgs.join(' ')}`);
        checkEqual(await submit(page, kind, boxes), [], `in Berlin the page takes ${cliArgs.join(' ')}`);
    }
    await page.click('#log-register button[data-runs="SN-B"]');
    const shownAt = (await runs(page)).map((run) => run.at);
    checkEqual(shownAt, ['2026-01-10T09:00:00+01:00', '2026-05-10T09:00:00+02:00', '2026-03-29T03:30:00+02:00'],
        'each run is shown at the offset of its own season');
    const file = page.waitForEvent('download');
    await page.click('#log-runs-csv');
    // Beside their numbers: the CLI's log numbered the runs above before these.
    const unnumbered = (csv) => csv.split('\r\n').map((line) => line.replace(/^[^,]*,/, ''));
    checkEqual(unnumbered(readFileSync(await (await file).path(), 'utf8')), unnumbered(cli('log', 'list', 'SN-B', '--format', 'csv').out),
        'and the runs are the CLI\'s there');
    await berlin.close();
    process.env.TZ = 'UTC';
}

// The rest in a browser that has kept nothing yet.
const browser = await startBrowser();
page = await openAt(browser);

check((await page.textContent('#panel-log')).includes('in this browser only'), 'the log says the page keeps its own store in this browser');
await chooseTab(page, 'My rotors');
check((await page.textContent('#panel-own')).includes('in this browser only'), 'My rotors says the page keeps its own store in this browser');
await chooseTab(page, 'Rotor log');

const toCome = await submit(page, 'serial', { serial: 'SN-100', rotor: 'SW 41Ti', made: '2026-07-01', name: 'cold room' });
checkEqual(toCome, ['the day made 2026-07-01 is a day to come (today is 2026-06-01)'], 'a rotor made on a day to come is refused');
check((await page.getAttribute('#panel-log form[data-kind=serial] [data-field=made]', 'aria-invalid')) === 'true', 'at the box of the day made');
checkEqual(await submit(page, 'serial', { serial: 'SN-100', rotor: 'SW 41Ti', made: '2020-01-15', name: 'cold room' }), [], 'a rotor registers');
checkEqual(await submit(page, 'serial', { serial: 'SN-200', rotor: 'SW 41Ti', bought: '2024-05-01' }), [], 'a second one, known by the day bought');
checkEqual(await submit(page, 'rules', { rotor: 'SW 41Ti', max_runs: '10', derate_after: '4', derated_speed: '38000' }), [],
    'rules for the model are set');
for (let i = 1; i <= 4; ++i)
    checkEqual(await submit(page, 'run', { serial: 'SN-100', at: `2026-05-0${i}T09:00`, user: 'ana', rpm: '36000', minutes: '90' }), [],
        `run ${i} is logged`);

// The run past the speed in force since the fourth run: refused at the speed box, nothing logged.
const refusedSpeed = await submit(page, 'run', { serial: 'SN-100', at: '2026-05-20T09:00', user: 'ana', rpm: '40000', minutes: '30' });
check(refusedSpeed.length === 1 && refusedSpeed[0].includes('40000 rpm is above the 38000 rpm in force since run 4'),
    'a run above the derated speed is refused in the core\'s words', refusedSpeed.join(' | '));
check((await page.getAttribute('#panel-log form[data-kind=run] [data-field=rpm]', 'aria-invalid')) === 'true', 'and the speed box is marked');
await page.click('#log-register button[data-runs="SN-100"]');
check((await runs(page)).length === 4, 'the refused run added nothing to the log');

// Retired, no run at all: refused naming the serial's box.
checkEqual(await submit(page, 'retirement', { serial: 'SN-200', reason: 'dropped while loading' }), [], 'a rotor is retired');
const refusedRetired = await submit(page, 'run', { serial: 'SN-200', at: '2026-05-21T09:00', user: 'ana', rpm: '20000', minutes: '30' });
check(refusedRetired.length === 1 && refusedRetired[0].includes('is retired (dropped while loading)'),
    'a run on a retired rotor is refused', refusedRetired.join(' | '));
check((await page.getAttribute('#panel-log form[data-kind=run] [data-field=serial]', 'aria-invalid')) === 'true', 'and the serial box is marked');

// A run voided: it stays in the log, marked, and no longer counts.
checkEqual(await submit(page, 'correction', { run: '4', void: true, user: 'ben', reason: 'logged twice' }), [], 'a run is voided');
const shownRuns = await runs(page);
check(shownRuns.length === 4 && shownRuns[3].corrected === 'void (correction 5)', 'the voided run stays, marked', JSON.stringify(shownRuns));
const before = await register(page);
checkEqual(before.map((row) => [row.serial, row.runs, row.runs_left, row.max_speed_in_force, row.status]),
    [['SN-100', '3', '7', '41000', 'in service'], ['SN-200', '0', '10', '41000', 'retired']], 'the register shows each serial\'s status');

// Kept: a new page at the same clock shows the same register, and entries the page cannot read
// (written by hand, another program) are left out, said, and kept in their place.
await page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('rotaglen');
    open.onsuccess = () => {
        const store = open.result.transaction('own-rotors', 'readwrite').objectStore('own-rotors');
        const read = store.get('rotor-log');
        read.onsuccess = () => {
            const write = store.put([...read.result, { kind: 'run', id: '99', serial: 'SN-404', at: '2026-05-01T00:00:00Z', user: 'x', rpm: '1000', minutes: '1' }, 'not an entry'], 'rotor-log');
            write.onsuccess = resolve;
            write.onerror = reject;
        };
    };
    open.onerror = reject;
}));
await page.close();
page = await openAt(browser);
checkEqual(await register(page), before, 'after a reload the register is as it was');
const aside = await page.textContent('#log-kept-aside');
check(aside.includes('entry 10 ("run") is left out: there is no serial "SN-404"') && aside.includes('entry 11 is left out'), 'entries the page cannot read are said', aside);
checkEqual(await submit(page, 'run', { serial: 'SN-100', at: '2026-05-22T09:00', user: 'ana', rpm: '30000', minutes: '45' }), [],
    'a run is logged beside them');
const held = await page.evaluate(() => new Promise((resolve) => {
    const open = indexedDB.open('rotaglen');
    open.onsuccess = () => {
        const read = open.result.transaction('own-rotors').objectStore('own-rotors').get('rotor-log');
        read.onsuccess = () => resolve(read.result);
    };
}));
check(held.length === 12 && held[9].id === '99' && held[10] === 'not an entry' && held[11].kind === 'run' && held[11].id === '6',
    'the entries left out are kept as they were, in their place, and the new run after them', JSON.stringify(held.slice(9)));

// Exported, then imported into an empty browser: the same register and runs.
const downloaded = page.waitForEvent('download');
await page.click('#log-export');
const csv = readFileSync(await (await downloaded).path(), 'utf8');
// The browser's downloads go with it: the file kept where the next browser can open it.
const file = join(scratchFolder, 'rotaglen-log.csv');
writeFileSync(file, csv);
check(csv.startsWith('kind,id,serial,rotor,'), 'the log exports as CSV', csv.split('\n')[0]);
const registerBefore = await register(page);
await page.click('#log-register button[data-runs="SN-100"]');
const runsBefore = await runs(page);
await browser.close();

const fresh = await startBrowser();
page = await openAt(fresh);
await page.setInputFiles('#log-import', file);
await page.waitForSelector('#log-register table');
checkEqual(await register(page), registerBefore, 'the imported log gives the same register');
await page.click('#log-register button[data-runs="SN-100"]');
checkEqual(await runs(page), runsBefore, 'and the same runs');
const again = page.waitForEvent('download');
await page.click('#log-export');
check(readFileSync(await (await again).path(), 'utf8') === csv, 'and exports the same file byte for byte');
// The same file again would register every serial twice: refused whole, nothing added.
await page.setInputFiles('#log-import', file);
await page.waitForSelector('#log-problem:not([hidden])');
const refusedFile = await page.textContent('#log-problem');
check(refusedFile.includes('nothing imported') && refusedFile.includes('row 2') && refusedFile.includes('registered already'),
    'a file that would register a serial twice is refused, naming its row', refusedFile);
checkEqual(await register(page), registerBefore, 'and the register is as it was');

// A log the page cannot read at all (another program wrote an object there) is never written over.
await page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('rotaglen');
    open.onsuccess = () => {
        const write = open.result.transaction('own-rotors', 'readwrite').objectStore('own-rotors').put({ entries: 'elsewhere' }, 'rotor-log');
        write.onsuccess = resolve;
        write.onerror = reject;
    };
}));
await page.close();
page = await openAt(fresh);
check((await page.textContent('#log-kept-aside')).includes('cannot be read (it holds an object, not a list of entries)'),
    'a log that is no list is said to be unreadable');
checkEqual(await submit(page, 'serial', { serial: 'SN-900', rotor: 'SW 41Ti', made: '2020-01-15' }), [], 'a rotor typed in is checked');
check((await page.textContent('#log-problem')).startsWith('Not kept: the rotor log kept in this browser cannot be read'),
    'but not kept, and said so');
const untouched = await page.evaluate(() => new Promise((resolve) => {
    const open = indexedDB.open('rotaglen');
    open.onsuccess = () => {
        const read = open.result.transaction('own-rotors').objectStore('own-rotors').get('rotor-log');
        read.onsuccess = () => resolve(read.result);
    };
}));
checkEqual(untouched, { entries: 'elsewhere' }, 'and the record is as it was');
checkEqual(await register(page), [], 'and the register shows nothing kept');
await fresh.close();

// rotaglen-cli's whole log, exported and imported into an empty browser: the page then lists every
// serial and every run as rotaglen-cli lists them.
const cliFile = join(scratchFolder, 'rotaglen-cli-log.csv');
checkEqual(cli('log', 'export', '--output', cliFile).status, 0, 'rotaglen-cli exports its whole log');
const fromCli = await startBrowser();
page = await openAt(fromCli);
await page.setInputFiles('#log-import', cliFile);
await page.waitForSelector('#log-register table');
const downloadFromCli = async (button) => {
    const file = page.waitForEvent('download');
    await page.click(button);
    return readFileSync(await (await file).path(), 'utf8');
};
checkEqual(await downloadFromCli('#log-register-csv'), cli('register', 'list', '--format', 'csv').out,
    'the register imported from rotaglen-cli is rotaglen-cli register list\'s');
checkEqual(await downloadFromCli('#log-runs-csv'), cli('log', 'list', '--format', 'csv').out,
    'and its runs are rotaglen-cli log list\'s');
checkEqual(await downloadFromCli('#log-export'), readFileSync(cliFile, 'utf8'), 'and the page exports the file rotaglen-cli wrote');

await finish(fromCli);
