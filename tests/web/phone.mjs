// A phone, 360 x 740: the page opens on the question and its answer. The rotor chooser is a bar
// naming the rotor chosen, opened to choose another (by touch, or by keyboard, the arrow keys
// going through the list and Enter picking), and closed again once one is picked; each tab's main
// figure for a typical job is on the first screen, in view and under nothing. Wider, the chooser is
// always open and has no bar.
import { axeSource, check, checkEqual, chooseTab, cutOffTexts, finish, openPage, startBrowser } from './harness.mjs';

const phone = { width: 360, height: 740 };
const browser = await startBrowser({ viewport: phone });
const page = await openPage(browser);

const chooserState = () => page.evaluate(() => ({
    expanded: document.querySelector('#chooser-toggle').getAttribute('aria-expanded'),
    searchShown: document.querySelector('#search').checkVisibility(),
    bar: document.querySelector('#chooser-title').textContent,
    rotor: document.querySelector('#rotor').value,
}));

// Opened, the chooser is closed, its bar naming the rotor the page has chosen, and Convert's boxes
// are on the first screen.
{
    const opened = await chooserState();
    check(opened.expanded === 'false' && !opened.searchShown, 'phone: the page opens with the chooser closed', JSON.stringify(opened));
    check(opened.rotor !== '' && opened.bar === `Rotor: ${opened.rotor}`, 'phone: the bar names the rotor chosen', opened.bar);
    const speedBottom = await page.$eval('#panel-convert [data-field=rpm]', (box) => box.getBoundingClientRect().bottom);
    check(speedBottom <= phone.height, 'phone: Convert\'s boxes are on the first screen', `the speed box ends at ${speedBottom} px`);
}

// By touch: the bar opens the chooser, and a rotor picked closes it, the bar naming that one.
await page.getByRole('button', { name: 'Change', exact: true }).click();
check((await chooserState()).searchShown, 'phone: the bar\'s button opens the chooser');
await page.fill('#search', 'SW 41Ti');
await page.selectOption('#rotor', 'SW 41Ti');
checkEqual(await chooserState(), { expanded: 'false', searchShown: false, bar: 'Rotor: SW 41Ti', rotor: 'SW 41Ti' },
    'phone: a rotor picked closes the chooser, and the bar names it');

// By keyboard: Enter on the bar's button opens it; the arrow keys go through the list with the
// chooser open, and Enter picks the rotor shown and closes it, the focus back on the bar.
await page.focus('#chooser-toggle');
await page.keyboard.press('Enter');
await page.fill('#search', 'SW 4');
await page.focus('#rotor');
await page.keyboard.press('ArrowDown');
const browsing = await chooserState();
check(browsing.expanded === 'true' && browsing.searchShown, 'phone: the arrow keys go through the list with the chooser open', JSON.stringify(browsing));
await page.keyboard.press('Enter');
const picked = await chooserState();
check(picked.expanded === 'false' && picked.bar === `Rotor: ${browsing.rotor}`, 'phone: Enter picks the rotor and closes the chooser', JSON.stringify(picked));
check((await page.evaluate(() => document.activeElement.id)) === 'chooser-toggle', 'phone: the focus goes back to the bar');

// Each tab's main figure for a typical job, on the first screen with the page at its top: inside
// the window, shown, and the element at its middle.
await page.getByRole('button', { name: 'Change', exact: true }).click();
await page.fill('#search', 'SW 41Ti');
await page.selectOption('#rotor', 'SW 41Ti');
const jobs = [
    ['Convert', '#panel-convert', [['rpm', '30000']], 'td[data-key=rcf]', 'its RCF'],
    ['Change rotor', '#panel-time', [['from', 'Type 70Ti'], ['minutes', '60'], ['fromSpeed', '30000']], 'tbody tr:last-child td[data-key=minutes]',
        'the minutes in the rotor chosen'],
    ['Pelleting', '#panel-pellet', [['svedberg', '100']], 'td[data-key=minutes]', 'its minutes'],
    ['Dense samples', '#panel-derate', [['density', '1.7']], 'td[data-key=derated_speed]', 'its allowed speed'],
];
for (const [tab, panel, boxes, main, what] of jobs) {
    await chooseTab(page, tab);
    for (const [name, value] of boxes) await page.fill(`${panel} [data-field=${name}]`, value);
    await page.locator(`${panel} .result ${main}`).waitFor();
    const seen = await page.$eval(`${panel} .result ${main}`, (cell) => {
        window.scrollTo(0, 0);
        const rect = cell.getBoundingClientRect();
        const middle = document.elementFromPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        return { text: cell.textContent, top: rect.top, bottom: rect.bottom, left: rect.left, right: rect.right,
            shown: cell.checkVisibility(), onTop: cell.contains(middle), width: innerWidth, height: innerHeight };
    });
    check(seen.shown && seen.onTop && seen.top >= 0 && seen.bottom <= seen.height && seen.left >= 0 && seen.right <= seen.width,
        `phone, ${tab}: ${what} on the first screen`, JSON.stringify(seen));
}
// Particles, Protocol and Compare ask more than the first screen holds: the line at the top of
// each holds its main figure, the very text of the result's cell, on the first screen, and leads
// to the result.
const longJobs = [
    ['Particles', '#panel-particle', [['[data-field=diameter]', '100'], ['[data-field=particleDensity]', '1.1'], ['[data-field=minutes]', '10']],
        'td[data-key=pelleting_minutes]'],
    ['Protocol', '#panel-protocol', [['[data-step-cell="0"]', 'Type 70Ti'], ['[data-step-cell="1"]', '30000'], ['[data-step-cell="4"]', '60'],
        ['[data-field=particleDensity]', '1.1']], 'td[data-key=minutes]'],
    ['Compare', '#panel-compare', [['[data-field=rcf]', '100000'], ['[data-field=svedberg]', '50']], 'tbody tr:first-child td[data-key=minutes]'],
    ['Compare', '#panel-compare', [['[data-field=svedberg]', '']], 'tbody tr:first-child td[data-key=k_factor]'],
];
for (const [tab, panel, boxes, main] of longJobs) {
    await chooseTab(page, tab);
    for (const [box, value] of boxes) await page.fill(`${panel} ${box}`, value);
    await page.locator(`${panel} .result ${main}`).waitFor();
    const seen = await page.$eval(panel, (shown, cellAt) => {
        window.scrollTo(0, 0);
        const cell = shown.querySelector(`.result ${cellAt}`);
        const link = shown.querySelector('.answer-line a');
        const figure = link?.querySelector(`[data-key="${cell.dataset.key}"]`);
        if (!figure) return { figure: null };
        const rect = figure.getBoundingClientRect();
        const middle = document.elementFromPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        return { figure: figure.textContent, cell: cell.textContent, leadsTo: document.querySelector(link.getAttribute('href')) === cell.closest('.result'),
            inView: figure.checkVisibility() && link.contains(middle) && rect.top >= 0 && rect.bottom <= innerHeight && rect.right <= innerWidth,
            cellBelow: cell.getBoundingClientRect().bottom > innerHeight, said: document.querySelector('#announce').textContent };
    }, main);
    check(seen.figure !== null && seen.figure === seen.cell && seen.leadsTo && seen.inView,
        `phone, ${tab}: the answer's ${main} on the first screen, as the result has it, leading to the result`, JSON.stringify(seen));
    check(seen.figure !== null && seen.said.startsWith('Answer: ') && seen.said.split('. ')[0].endsWith(seen.figure),
        `phone, ${tab}: the live region says the main figure first`, seen.said);
}
// By keyboard, the line's link takes the focus to the result, the boxes before it still in the
// tab order.
await chooseTab(page, 'Particles');
await page.focus('#panel-particle .answer-line a');
await page.keyboard.press('Enter');
check((await page.evaluate(() => document.activeElement.id)) === 'panel-particle-result', 'phone, Particles: the answer line leads the focus to the result');
await page.keyboard.press('Shift+Tab');
check((await page.evaluate(() => document.activeElement.closest('[data-form=particle]') !== null)), 'phone, Particles: the boxes are before it by keyboard');

// With its answer line shown, each of them passes axe-core's WCAG 2.1 AA checks, light and dark.
await page.addScriptTag({ content: axeSource });
for (const tab of ['Particles', 'Protocol', 'Compare']) {
    await chooseTab(page, tab);
    for (const colorScheme of ['light', 'dark']) {
        await page.emulateMedia({ colorScheme });
        const { violations } = await page.evaluate(() =>
            window.axe.run(document, { runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'best-practice'] } }));
        check(violations.length === 0, `phone, ${tab}, ${colorScheme}: axe-core finds no violation`,
            violations.map((v) => `${v.id}: ${v.nodes.map((node) => node.target.join(' ')).slice(0, 3).join(', ')}`).join('; '));
    }
}
await page.emulateMedia({ colorScheme: 'light' });

// A form refused has no answer, and no line says one.
await chooseTab(page, 'Particles');
await page.fill('#panel-particle [data-field=diameter]', 'x');
check(!(await page.isVisible('#panel-particle .answer-line')), 'phone, Particles: no answer line while the form is refused');

// Every choice box on every tab, and the chooser's, is read whole at 360 px whichever choice is
// chosen, and a typed figure in its box.
for (const tab of ['Convert', 'Change rotor', 'Pelleting', 'Particles', 'Dense samples', 'Protocol', 'Compare', 'My rotors']) {
    await chooseTab(page, tab);
    for (const [panel, box, value] of [['#panel-derate', 'salt', 'cscl'], ['#panel-particle', 'medium', 'given'], ['#panel-compare', 'medium', 'given']])
        if (await page.isVisible(panel)) await page.selectOption(`${panel} [data-field=${box}]`, value);
    const cut = await page.$eval('[role=tabpanel]:not([hidden])', cutOffTexts);
    check(cut.length === 0, `phone, ${tab}: every choice and figure read whole`, cut.join('; '));
}
await page.getByRole('button', { name: 'Change', exact: true }).click();
const cutInChooser = await page.$eval('#chooser', cutOffTexts);
check(cutInChooser.length === 0, 'phone, the chooser: every choice read whole', cutInChooser.join('; '));
await page.getByRole('button', { name: 'Change', exact: true }).click();

// The tabs are one row that scrolls within itself: the tab chosen is in view, the page is not
// scrolled sideways.
await chooseTab(page, 'My rotors');
const tabsRow = await page.evaluate(() => {
    const tab = document.querySelector('#tab-own').getBoundingClientRect();
    return { tabRight: tab.right, width: innerWidth, pageWidth: document.documentElement.scrollWidth };
});
check(tabsRow.tabRight <= tabsRow.width && tabsRow.pageWidth <= tabsRow.width, 'phone: the tab chosen is in view, the page no wider than the phone',
    JSON.stringify(tabsRow));

// Wider, the chooser is open whatever it was on the phone, and its bar has no button.
await page.setViewportSize({ width: 1280, height: 800 });
check(await page.isVisible('#search'), '1280 x 800: the chooser is open');
check(!(await page.isVisible('#chooser-toggle')), '1280 x 800: no button to open it');
check((await page.textContent('#chooser-title')) !== '' && (await page.locator('#chooser-title').innerText()) === 'Rotor',
    '1280 x 800: the chooser\'s heading is "Rotor" as before');
// Beside the taller chooser, each tab's boxes start right under the tabs, whatever their height.
for (const tab of ['Convert', 'Change rotor', 'Dense samples', 'Compare', 'My rotors']) {
    await chooseTab(page, tab);
    const gap = await page.evaluate(() => {
        const panel = document.querySelector('[role=tabpanel]:not([hidden])');
        return panel.getBoundingClientRect().top - document.querySelector('.tabs').getBoundingClientRect().bottom;
    });
    check(gap >= 0 && gap <= 2, `1280 x 800, ${tab}: the tab's boxes start under the tabs`, `${gap} px between them`);
}

await finish(browser);
