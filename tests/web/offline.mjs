// After one visit the page opens and computes with no network: the network is cut through the
// DevTools protocol and a reload still gives the CLI's figures. Nothing is fetched from anywhere but
// the page's own folder.
import { check, chooseRotor, chooseTab, cliFigures, finish, openPage, startBrowser } from './harness.mjs';

const browser = await startBrowser();
const requested = [];
browser.context.on('request', (request) => requested.push(request.url()));
const page = await openPage(browser);
await page.evaluate(() => navigator.serviceWorker.ready);
const manifest = await page.evaluate(async () => (await fetch(document.querySelector('link[rel=manifest]').href)).json());
check(manifest.name === 'Rotaglen Run Planner' && manifest.start_url && manifest.display === 'standalone' && manifest.icons?.length > 0,
    'the web app manifest names the app, its start and an icon');

// However the module reaches the page's script, the page computes, and fetches the module no more
// often than it must: once as the page's head compiles it, once where the browser cannot compile
// while fetching (the script fetches it itself), and again by the script where the head's
// compiling fails.
const { rpm: expectedRpm } = cliFigures('convert', 'SS-34', '--rcf', '10000');
const moduleCases = [
    ['compiled by the page\'s head', () => {}, 1],
    ['no compiling while fetching', () => delete WebAssembly.compileStreaming, 1],
    ['the head\'s compiling fails', () => (WebAssembly.compileStreaming = () => Promise.reject(new Error('refused'))), 2],
];
for (const [what, setUp, fetches] of moduleCases) {
    const tab = await browser.context.newPage();
    await tab.addInitScript(setUp);
    const fetched = [];
    tab.on('request', (request) => request.url().endsWith('/rotaglen.wasm') && fetched.push(request.url()));
    await openPage(browser, tab);
    await chooseRotor(tab, 'SS-34');
    await tab.fill('#panel-convert [data-field=rcf]', '10000');
    check((await tab.textContent('#panel-convert td[data-key=rpm]')) === expectedRpm, `${what}: the page converts`, expectedRpm);
    check(fetched.length === fetches, `${what}: the module is fetched ${fetches} time(s)`, fetched.join(' '));
    await tab.close();
}

const session = await browser.context.newCDPSession(page);
await session.send('Network.enable');
await session.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
await browser.context.setOffline(true);
await page.reload();
await page.waitForSelector('body[data-own=loaded]');
await chooseRotor(page, 'SS-34');
await page.fill('#panel-convert [data-field=rcf]', '10000');
check((await page.textContent('#panel-convert td[data-key=rpm]')) === expectedRpm, 'offline, a reload still converts', expectedRpm);
check((await page.evaluate(() => navigator.onLine)) === false, 'the network really is cut');
// The rotor log too: a rotor registered and a run logged offline, and its status worked out.
await chooseTab(page, 'Rotor log');
await page.fill('#panel-log [data-kind=serial] [data-field=serial]', 'SN-OFF');
await page.fill('#panel-log [data-kind=serial] [data-field=rotor]', 'SS-34');
await page.fill('#panel-log [data-kind=serial] [data-field=made]', '2020-01-01');
await page.click('#panel-log [data-kind=serial] button[type=submit]');
await page.fill('#panel-log [data-kind=run] [data-field=serial]', 'SN-OFF');
await page.fill('#panel-log [data-kind=run] [data-field=user]', 'ana');
await page.fill('#panel-log [data-kind=run] [data-field=rpm]', '15000');
await page.fill('#panel-log [data-kind=run] [data-field=minutes]', '20');
await page.click('#panel-log [data-kind=run] button[type=submit]');
await page.waitForSelector('#panel-log:not([data-busy])');
check((await page.textContent('#log-register td[data-key=runs]')) === '1', 'offline, a run is logged in the rotor log',
    await page.textContent('#log-register'));

const foreign = requested.filter((url) => !url.startsWith(browser.base));
check(foreign.length === 0, 'no file comes from anywhere but the page\'s own folder', foreign.join(' '));

await finish(browser);
