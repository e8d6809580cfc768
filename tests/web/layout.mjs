// From a 360 px phone to a wide screen: no tab scrolls sideways at 360 x 640, nor at 200 % zoom of
// a 1280 px window (640 CSS px), with each tab's figures shown, nor cuts off a choice or a figure in
// its box; long tables scroll in their own box.
import { check, chooseRotor, chooseTab, cutOffTexts, finish, openPage, startBrowser } from './harness.mjs';

const tabs = [
    ['Convert', [['#panel-convert [data-field=rpm]', '30000']]],
    ['Change rotor', [['#panel-time [data-field=from]', 'Type 70Ti'], ['#panel-time [data-field=minutes]', '60'], ['#panel-time [data-field=fromSpeed]', '30000']]],
    ['Pelleting', [['#panel-pellet [data-field=svedberg]', '100']]],
    ['Particles', [['#panel-particle [data-field=diameter]', '100'], ['#panel-particle [data-field=particleDensity]', '1.1']]],
    ['Dense samples', [['#panel-derate [data-field=density]', '1.7']]],
    ['Protocol', [['#panel-protocol [data-field=particleDensity]', '1.1']]],
    ['Compare', [['#panel-compare [data-field=rcf]', '100000']]],
    ['My rotors', []],
];

const browser = await startBrowser();
const page = await openPage(browser);
// 200 % zoom lays a 1280 px window out as a 640 px one.
for (const [width, height, what] of [[360, 640, '360 x 640'], [640, 450, '200 % zoom'], [3840, 2160, '4K']]) {
    await page.setViewportSize({ width, height });
    await chooseRotor(page, 'SW 28.1');
    for (const [tab, boxes] of tabs) {
        await chooseTab(page, tab);
        for (const [selector, value] of boxes) await page.fill(selector, value);
        const { scrollWidth, clientWidth } = await page.evaluate(() => ({
            scrollWidth: document.documentElement.scrollWidth,
            clientWidth: document.documentElement.clientWidth,
        }));
        check(scrollWidth <= clientWidth, `${what}, ${tab}: no sideways scrolling`, `${scrollWidth} px wide in ${clientWidth}`);
        const cut = await page.$eval('[role=tabpanel]:not([hidden])', cutOffTexts);
        check(cut.length === 0, `${what}, ${tab}: every choice and figure read whole`, cut.join('; '));
    }
}

// The answer in front of the user at each size: on a phone, the figure the job asks for in every
// row of a comparison and the rotors' names whole; on a laptop's first screen, the answer; on a 4K
// screen, a page as wide as it has room for.
const layoutBrowser = await startBrowser();
const sized = await openPage(layoutBrowser);

async function compare(boxes) {
    await sized.reload();
    await sized.waitForSelector('body[data-own=loaded]');
    await chooseTab(sized, 'Compare');
    for (const [field, value] of boxes) await sized.fill(`#panel-compare [data-field=${field}]`, value);
    await sized.waitForSelector('#panel-compare .result tbody tr');
}

// Each text of the cells on one line: a name split at its hyphen ("S150-/AT") has two.
const linesOf = (cells) => cells.map((cell) => {
    const range = document.createRange();
    range.selectNodeContents(cell);
    return [cell.textContent, new Set([...range.getClientRects()].map((rect) => Math.round(rect.top))).size];
});

// Whether the cell of `key` is seen, in each row, with the table and the page at their left edges:
// inside the window and the table's box, and not under another cell. Each row is brought in view
// by scrolling up and down only.
const keyCellsSeen = (rows, key) => {
    const box = rows[0].closest('.table-scroll');
    box.scrollLeft = 0;
    return rows.map((row) => {
        const cell = row.querySelector(`td[data-key="${key}"]`);
        box.scrollTop = row.offsetTop - row.closest('table').tHead.offsetHeight;
        window.scrollTo(0, window.scrollY + box.getBoundingClientRect().top);
        const rect = cell.getBoundingClientRect();
        const shown = box.getBoundingClientRect();
        const inside = rect.left >= Math.max(0, shown.left) - 0.5 && rect.right <= Math.min(innerWidth, shown.right) + 0.5;
        const top = document.elementFromPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        return [row.querySelector('td[data-key=rotor]').textContent, inside && cell.contains(top), document.documentElement.scrollLeft];
    });
};

await sized.setViewportSize({ width: 360, height: 740 });
for (const [boxes, key, what] of [[[['rcf', '100000']], 'k_factor', 'k, where there are no minutes'], [[['rcf', '100000'], ['svedberg', '50']], 'minutes', 'Minutes']]) {
    await compare(boxes);
    const seen = await sized.$$eval('#panel-compare .result tbody tr', keyCellsSeen, key);
    check(seen.length > 1, `phone, Compare: rows to look at for ${what}`);
    for (const [rotor, shown, pageScrolled] of seen) {
        check(shown && pageScrolled === 0, `phone, Compare: ${what} of ${rotor} seen without scrolling sideways`);
    }
}
const names = await sized.$$eval('#panel-compare .result td:is([data-key=rotor], [data-key=kind])', linesOf);
check(names.some(([name]) => name === 'S150-AT') && names.some(([name]) => name === 'fixed-angle'), 'phone, Compare: hyphened names to look at');
for (const [name, lines] of names) check(lines === 1, `phone, Compare: "${name}" on one line`, `${lines} lines`);

// A laptop's first screen, the page at its top: the comparison's head and first row, Convert's
// every figure and the start of its chart.
await sized.setViewportSize({ width: 1280, height: 800 });
await compare([['rcf', '100000'], ['svedberg', '50']]);
await sized.evaluate(() => window.scrollTo(0, 0));
const firstRowBottom = await sized.$eval('#panel-compare .result tbody tr', (row) => row.getBoundingClientRect().bottom);
check(firstRowBottom <= 800, '1280 x 800, Compare: the table starts on the first screen', `its first row ends at ${firstRowBottom} px`);
await chooseRotor(sized, 'SW 41Ti');
await chooseTab(sized, 'Convert');
await sized.fill('#panel-convert [data-field=rpm]', '30000');
await sized.evaluate(() => window.scrollTo(0, 0));
const convert = await sized.evaluate(() => ({
    result: Math.max(...[...document.querySelectorAll('#panel-convert .result td')]
        .filter((cell) => cell.checkVisibility()).map((cell) => cell.getBoundingClientRect().bottom)),
    chart: document.querySelector('#panel-convert .chart').getBoundingClientRect().top,
}));
check(convert.result <= 800, '1280 x 800, Convert: the result on the first screen', `its last figure ends at ${convert.result} px`);
check(convert.chart < 800, '1280 x 800, Convert: the chart starts on the first screen', `it starts at ${convert.chart} px`);
// The chooser above names the rotor: the result does not say it again (the rows are kept for
// programs and the tests, which hold them against rotaglen-cli's).
const repeated = await sized.$$eval('#panel-convert .result td:is([data-key=rotor], [data-key=maker])',
    (cells) => cells.map((cell) => [cell.dataset.key, cell.checkVisibility()]));
check(repeated.length === 2, 'Convert: the result keeps its rotor and maker for programs', JSON.stringify(repeated));
for (const [key, visible] of repeated) check(!visible, `Convert: the result does not show its ${key} again`);
const mainAt1280 = await sized.$eval('main', (main) => main.getBoundingClientRect().width);

// A 4K screen: a wider page than a laptop's, and no cell of a comparison wrapped.
await sized.setViewportSize({ width: 3840, height: 2160 });
await compare([['rcf', '100000'], ['svedberg', '50']]);
const mainAt4k = await sized.$eval('main', (main) => main.getBoundingClientRect().width);
check(mainAt4k > mainAt1280, '4K: the main column is wider than at 1280 px', `${mainAt4k} px against ${mainAt1280}`);
const cells4k = await sized.$$eval('#panel-compare .result td:not([hidden])', linesOf);
check(cells4k.some(([text]) => text === 'fixed-angle'), '4K, Compare: cells to look at');
for (const [text, lines] of cells4k) check(lines === 1, `4K, Compare: "${text}" on one line`, `${lines} lines`);
await layoutBrowser.close();
await finish(browser);
