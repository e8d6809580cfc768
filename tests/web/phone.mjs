// A phone, 360 x 740: the page opens on the question and its answer. The rotor chooser is a bar
// naming the rotor chosen, opened to choose another (by touch, or by keyboard, the arrow keys
// going through the list and Enter picking), and closed again once one is picked; each tab's main
// figure for a typical job is on the first screen, in view and under nothing. Wider, the chooser is
// always open and has no bar.
import { check, checkEqual, chooseTab, finish, openPage, startBrowser } from './harness.mjs';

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
