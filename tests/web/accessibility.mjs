// WCAG 2.1 AA by axe-core on every tab with its figures shown, light and dark; every control named
// in the accessibility tree, by the planner window's captions; new results spoken politely; the
// whole page usable by keyboard.
import { axeSource, check, checkEqual, chooseRotor, chooseTab, cli, cliFigures, finish, openPage, parseCsv, startBrowser } from './harness.mjs';

// Each tab with boxes filled in, so that its result, chart and tables are checked too.
const tabs = [
    ['Convert', [['#panel-convert [data-field=rpm]', '30000']]],
    ['Change rotor', [['#panel-time [data-field=from]', 'Type 70Ti'], ['#panel-time [data-field=minutes]', '60'], ['#panel-time [data-field=fromSpeed]', '30000']]],
    ['Pelleting', [['#panel-pellet [data-field=svedberg]', '100']]],
    ['Dense samples', [['#panel-derate [data-field=density]', '1.7']]],
    ['Particles', [['#panel-particle [data-field=diameter]', '100'], ['#panel-particle [data-field=particleDensity]', '1.1'],
        ['#panel-particle [data-field=minutes]', '10']]],
    ['Protocol', [['#protocol-steps [data-step-cell="0"]', 'SW 41Ti'], ['#protocol-steps [data-step-cell="1"]', '30000'],
        ['#protocol-steps [data-step-cell="4"]', '60'], ['#panel-protocol [data-field=particleDensity]', '1.1']]],
    ['Convert', [['#load [data-load-field=tubes]', '4']]],
    ['Compare', [['#panel-compare [data-field=rcf]', '100000']]],
    ['Compare', [['#panel-compare [data-field=rcf]', ''], ['#panel-compare [data-field=diameter]', '100'], ['#panel-compare [data-field=particleDensity]', '1.1']]],
    ['My rotors', [['#own-form [data-field=r_min]', 'x']]],
    // A rotor registered and a run logged, so that the register and the runs are tables, then a
    // run refused, to check the marks.
    ['Rotor log', [['#panel-log [data-kind=serial] [data-field=serial]', 'SN-1'], ['#panel-log [data-kind=serial] [data-field=rotor]', 'SW 41Ti'],
        ['#panel-log [data-kind=serial] [data-field=made]', '2020-01-01'], ['submit', 'serial'],
        ['#panel-log [data-kind=run] [data-field=serial]', 'SN-1'], ['#panel-log [data-kind=run] [data-field=user]', 'ana'],
        ['#panel-log [data-kind=run] [data-field=rpm]', '30000'], ['#panel-log [data-kind=run] [data-field=minutes]', '60'], ['submit', 'run'],
        ['#log-register button[data-runs]', 'click'],
        ['#panel-log [data-kind=run] [data-field=rpm]', '99000'], ['#panel-log [data-kind=run] [data-field=minutes]', '60'], ['submit', 'run']]],
];
const interactive = new Set(['textbox', 'searchbox', 'combobox', 'listbox', 'option', 'button', 'tab', 'spinbutton', 'checkbox', 'link']);

const browser = await startBrowser();
const page = await openPage(browser);
const session = await browser.context.newCDPSession(page);
await chooseRotor(page, 'SW 41Ti');

for (const [tab, boxes] of tabs) {
    await chooseTab(page, tab);
    for (const [selector, value] of boxes) {
        if (selector === 'submit') {
            await page.click(`#panel-log form[data-kind=${value}] button[type=submit]`);
            await page.waitForSelector('#panel-log:not([data-busy])');
        }
        else if (value === 'click') await page.click(selector);
        else await page.fill(selector, value);
    }
    if (tab === 'My rotors') await page.click('#own-save'); // a refused rotor, to check the marks
    for (const colorScheme of ['light', 'dark']) {
        await page.emulateMedia({ colorScheme });
        if (!(await page.evaluate(() => 'axe' in window))) await page.addScriptTag({ content: axeSource });
        const { violations } = await page.evaluate(() =>
            window.axe.run(document, { runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'best-practice'] } }),
        );
        check(violations.length === 0, `${tab}, ${colorScheme}: axe-core finds no violation`,
            violations.map((v) => `${v.id}: ${v.nodes.map((node) => node.target.join(' ')).slice(0, 3).join(', ')}`).join('; '));
    }
    const { nodes } = await session.send('Accessibility.getFullAXTree');
    const unnamed = nodes.filter((node) => !node.ignored && interactive.has(node.role?.value) && !(node.name?.value ?? '').trim());
    check(unnamed.length === 0, `${tab}: every control in the accessibility tree has a name`,
        unnamed.map((node) => node.role.value).join(', '));
}
await page.emulateMedia({ colorScheme: 'light' });

// The planner window's captions name the controls.
await chooseTab(page, 'Convert');
for (const [role, name] of [['combobox', 'Maker'], ['searchbox', 'Search'], ['listbox', 'Rotor'], ['textbox', 'Speed (rpm)'],
    ['textbox', 'RCF (x g)'], ['combobox', 'Radius'], ['tab', 'Convert'], ['tab', 'Change rotor'], ['tab', 'Pelleting'],
    ['tab', 'Dense samples'], ['tab', 'Compare']])
    check((await page.getByRole(role, { name, exact: true }).count()) === 1, `a ${role} named "${name}"`);

// The rotor list is a list box whose options are the rotor names, the maker's as the CLI lists them.
await page.fill('#search', '');
await page.selectOption('#maker', 'Sorvall Centrifuges');
const options = await page.getByRole('listbox', { name: 'Rotor' }).getByRole('option').allTextContents();
const sorvall = parseCsv(cli('rotors', '--maker', 'sorvall', '--format', 'csv').out).slice(1).map((row) => row[0]);
checkEqual(options, sorvall, "the Rotor list box's options are the maker's rotor names");

// The Maker choices are the makers rotaglen-cli lists, in its order, with the lab's own last even
// before any was added; Compare offers the same after "Every maker".
const makers = await page.locator('#maker option').allTextContents();
const cliMakers = [...new Set(parseCsv(cli('rotors', '--format', 'csv').out).slice(1).map((row) => row[1]))];
checkEqual(makers, [...cliMakers.filter((maker) => maker !== 'My rotors'), 'My rotors'], "the Maker choices are the CLI's makers");
checkEqual(await page.locator('#panel-compare [data-field=maker] option').allTextContents(), ['Every maker', ...makers],
    "Compare's Maker choices are every maker");

// A new result is announced by a polite live region.
await chooseRotor(page, 'SW 41Ti');
await page.fill('#panel-convert [data-field=rpm]', '20000');
check((await page.getAttribute('#announce', 'aria-live')) === 'polite', 'results go to a polite live region');
const spoken = await page.textContent('#announce');
const { rcf } = cliFigures('convert', 'SW 41Ti', '--rpm', '20000');
check(spoken.includes('RPM 20000') && spoken.includes(`RCF (x g) ${rcf}`), 'the live region says the new figures', spoken);

// By keyboard alone: search, choose, move to the tab list with Tab, between tabs with the arrows,
// and into the boxes.
await page.reload();
await page.waitForSelector('body[data-own=loaded]');
await page.focus('#search');
await page.keyboard.type('sw41');
await page.keyboard.press('Tab');
check((await page.evaluate(() => document.activeElement.id)) === 'rotor', 'Tab goes from the search box to the rotor list');
await page.keyboard.press('Tab');
check((await page.evaluate(() => document.activeElement.textContent)) === 'Convert', 'then to the selected tab');
await page.keyboard.press('ArrowRight');
check((await page.getAttribute('#tab-time', 'aria-selected')) === 'true', 'the right arrow selects the next tab');
await page.keyboard.press('ArrowLeft');
await page.keyboard.press('Tab');
await page.keyboard.type('30000');
const { rcf: typedRcf } = cliFigures('convert', 'SW 41Ti', '--rpm', '30000');
check((await page.textContent('#panel-convert td[data-key=rcf]')) === typedRcf, 'a speed typed by keyboard gives its RCF');

// The Rotor log by Tab from its tab: the register and the runs first, where its answer is, then
// the forms, Log a run the first of them, then the log's import and export.
await chooseTab(page, 'Rotor log');
await page.focus('#tab-log');
const reached = [];
for (let step = 0; step < 80 && !reached.includes('log-export'); step++) {
    await page.keyboard.press('Tab');
    reached.push(await page.evaluate(() => {
        const focused = document.activeElement;
        const form = focused.closest('form.log-form');
        return form ? `form ${form.dataset.kind}` : focused.id || focused.getAttribute('aria-label') || focused.textContent;
    }));
}
const order = ['Register', 'Show runs of SN-1', 'Runs', 'log-register-csv', 'form run', 'form serial', 'form rules',
    'form correction', 'form inspection', 'form retirement', 'log-import', 'log-export'].map((stop) => [stop, reached.indexOf(stop)]);
check(order.every(([, at], i) => at >= 0 && (i === 0 || at > order[i - 1][1])), 'Tab goes through the Rotor log in order',
    JSON.stringify(reached));

await finish(browser);
