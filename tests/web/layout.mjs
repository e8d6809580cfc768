// From a 360 px phone to a wide screen: no tab scrolls sideways at 360 x 640, nor at 200 % zoom of
// a 1280 px window (640 CSS px), with each tab's figures shown; long tables scroll in their own box.
import { check, chooseRotor, chooseTab, finish, openPage, startBrowser } from './harness.mjs';

const tabs = [
    ['Convert', [['#panel-convert [data-field=rpm]', '30000']]],
    ['Change rotor', [['#panel-time [data-field=from]', 'Type 70Ti'], ['#panel-time [data-field=minutes]', '60'], ['#panel-time [data-field=fromSpeed]', '30000']]],
    ['Pelleting', [['#panel-pellet [data-field=svedberg]', '100']]],
    ['Dense samples', [['#panel-derate [data-field=density]', '1.7']]],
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
    }
}
await finish(browser);
