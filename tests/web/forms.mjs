// The page's forms are the core's: every box on every tab is one the core describes, captioned as
// it says, and every question the page asks sends each box of its form under the box's name and
// nothing the form lacks. Every request and answer between the page and its core is watched as the
// boxes of every tab are typed into, chosen, sorted, printed and saved.
import { check, checkEqual, chooseRotor, chooseTab, finish, openPage, startBrowser } from './harness.mjs';

// Each request the page writes into the core, with the answer's problems, kept in the page.
function watchCore() {
    window.rotaglenAsked = [];
    const decoder = new TextDecoder();
    const watched = (instance) => {
        const x = instance.exports;
        let at = 0;
        let length = 0;
        const exports = {
            ...x,
            rotaglen_request(size) {
                length = size;
                at = x.rotaglen_request(size);
                return at;
            },
            rotaglen_answer() {
                const request = JSON.parse(decoder.decode(new Uint8Array(x.memory.buffer, at, length).slice()));
                const pointer = x.rotaglen_answer();
                const answer = JSON.parse(decoder.decode(new Uint8Array(x.memory.buffer, pointer, x.rotaglen_answer_length()).slice()));
                window.rotaglenAsked.push({ question: request.question, fields: request.fields ?? {}, problems: answer.problems ?? [],
                    forms: answer.forms });
                return pointer;
            },
        };
        return { exports };
    };
    const instantiate = WebAssembly.instantiate;
    WebAssembly.instantiate = async (...args) => {
        const result = await instantiate(...args);
        return result instanceof WebAssembly.Instance ? watched(result) : { ...result, instance: watched(result.instance) };
    };
    const streaming = WebAssembly.instantiateStreaming;
    WebAssembly.instantiateStreaming = async (...args) => {
        const result = await streaming(...args);
        return { ...result, instance: watched(result.instance) };
    };
}

// What a user types in a box of each kind.
const typical = { number: '1.5', whole: '4', text: 'Lab Gamma', rotor: 'Type 70Ti' };

const browser = await startBrowser();
const page = browser.context.pages()[0] ?? (await browser.context.newPage());
await page.addInitScript(watchCore);
await openPage(browser, page);
const asked = () => page.evaluate(() => window.rotaglenAsked.splice(0));

const [described] = (await asked()).filter((request) => request.question === 'forms').map((request) => request.forms);
check(Array.isArray(described) && described.length > 0, 'the page asks the core for its forms as it starts');
const forms = described ?? [];
const formOfQuestion = new Map(forms.flatMap((form) => form.questions.map((question) => [question, form])));

// The names a form sends: its boxes', and those it says the page sends beside them.
const sentNames = (form) => new Set([...form.boxes.map((box) => box.name), ...Object.values(form.sends)]);

// The faults in a list of requests: a name sent that the form lacks, a box of the form not sent,
// and a problem the core gives for either (a name it reads that the form lacks among them).
function faults(requests) {
    const found = [];
    for (const { question, fields, problems } of requests) {
        const form = formOfQuestion.get(question);
        if (!form) continue;
        const names = sentNames(form);
        for (const name of Object.keys(fields)) if (!names.has(name)) found.push(`${question} sends "${name}", which the ${form.name} form lacks`);
        for (const box of form.boxes) if (!(box.name in fields)) found.push(`${question} does not send the ${form.name} form's "${box.name}"`);
        for (const { field, reason } of problems)
            if (/form (has no box|does not have)/.test(reason)) found.push(`the core, to ${question}: ${field}: ${reason}`);
    }
    return found;
}

// Every box a form describes is on the page, in its order, named by its caption ("Speed (rpm)").
for (const form of forms) {
    const shown = await page.$$eval(`[data-form="${form.name}"] :is(input, select)`, (boxes) =>
        boxes.map((box) => [box.dataset.field ?? box.dataset.loadField, box.labels[0]?.querySelector('span')?.textContent ?? '']));
    checkEqual(shown, form.boxes.map((box) => [box.name, box.unit ? `${box.label} (${box.unit})` : box.label]),
        `the ${form.name} form's boxes are the core's, in its order, each with its caption`);
}
// A protocol's steps are a table of the core's columns, each captioned as it says.
{
    const protocol = forms.find((form) => form.name === 'protocol');
    const captions = protocol?.table?.columns.map((column) => (column.unit ? `${column.label} (${column.unit})` : column.label)) ?? [];
    checkEqual(await page.$$eval('#panel-protocol table.steps thead th', (cells) => cells.map((cell) => cell.textContent)),
        ['Line', ...captions, 'Change'], 'the protocol\'s steps are headed by the core\'s columns');
    checkEqual(await page.$$eval('#protocol-steps tr:first-child [data-step-cell]', (boxes) => boxes.map((box) => box.getAttribute('aria-label'))),
        captions.map((caption) => `Line 1: ${caption}`), 'each step\'s boxes are named by their columns');
}
// The page itself names no box: its boxes come from the core alone.
const served = await (await fetch(`${browser.base}index.html`)).text();
check(!/data-(load-)?field=/.test(served), 'the page as served holds no box of its own');

// Every box of a form typed in, or each of its choices chosen, as far as it is shown.
async function fillForm(form) {
    const container = `[data-form="${form.name}"]`;
    const attribute = form.name === 'balance' ? 'data-load-field' : 'data-field';
    const box = (name) => page.locator(`${container} [${attribute}="${name}"]`);
    for (const each of form.boxes) {
        if (!(await box(each.name).isVisible())) continue;
        if (each.kind === 'choice' || each.kind === 'choices') {
            for (const { value } of each.choices) {
                await box(each.name).selectOption(each.kind === 'choices' ? [value] : value);
                // The boxes shown with this choice, typed in while they are.
                for (const shown of form.boxes.filter((other) => other.shownWith?.box === each.name && other.shownWith.value === value))
                    await box(shown.name).fill(typical[shown.kind]);
            }
        } else if (!each.shownWith) {
            await box(each.name).fill(typical[each.kind]);
        }
    }
}

await chooseRotor(page, 'SH-3000/microplate'); // its tubes give no places: the load's places box is shown
for (const [tab, names] of [['Convert', ['convert', 'balance']], ['Change rotor', ['time']], ['Pelleting', ['pellet']],
    ['Particles', ['particle']], ['Dense samples', ['derate']], ['Protocol', ['protocol']], ['Compare', ['compare']], ['My rotors', ['own']],
    ['Rotor log', ['log-serial', 'log-rules', 'log-run', 'log-correction', 'log-inspection', 'log-retirement']]]) {
    await chooseTab(page, tab);
    if (tab === 'Protocol') {
        await page.fill('#protocol-steps [data-step-cell="0"]', 'SW 28');
        await page.fill('#protocol-steps [data-step-cell="1"]', '25000');
        await page.fill('#protocol-steps [data-step-cell="4"]', '60');
    }
    for (const name of names) {
        const form = forms.find((each) => each.name === name);
        if (check(form, `the core describes the ${name} form`)) await fillForm(form);
    }
    if (tab === 'Compare') {
        // A job every rotor is shown for, sorted by a column, all of its rows, and those left out.
        await page.locator('#panel-compare [data-field=kind]').selectOption([]);
        for (const [name, value] of [['svedberg', ''], ['diameter', ''], ['particleDensity', ''], ['reference', ''], ['rcf', '100000'],
            ['minCapacity', ''], ['density', ''], ['within', ''], ['top', '']])
            await page.fill(`#panel-compare [data-field=${name}]`, value);
        await page.click('#panel-compare [data-sort=rpm]');
        await page.click('#panel-compare [data-action=show-all]');
        await page.click('#panel-compare .result summary');
        const download = page.waitForEvent('download');
        await page.click('#panel-compare [data-action=compare-csv]');
        await download;
    }
    if (tab === 'Convert') {
        // The run sheet's lines, one a place of the rotor, as its load's box gives them.
        await page.emulateMedia({ media: 'print' });
        await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
        await page.emulateMedia({ media: 'screen' });
    }
    if (tab === 'My rotors') await page.click('#own-save');
    if (tab === 'Rotor log') {
        for (const form of await page.$$('#panel-log form.log-form')) await (await form.$('button[type=submit]')).click();
        await page.waitForSelector('#panel-log:not([data-busy])');
    }
}
const requests = await asked();
checkEqual(faults(requests), [], 'every question sends its form\'s boxes by the names the core gives them, and no other');
const questionsAsked = new Set(requests.map((request) => request.question));
for (const question of formOfQuestion.keys()) check(questionsAsked.has(question), `the page asks "${question}" from its form`);

// A box the page named otherwise than the core, as a slip in the page's script would: the check
// above finds it, and so does the core, which answers it with nothing but the problem.
await chooseRotor(page, 'SW 41Ti');
await chooseTab(page, 'Pelleting');
await page.evaluate(() => (document.querySelector('#panel-pellet [data-field=svedberg]').dataset.field = 'sedimentation'));
await page.fill('#panel-pellet [data-field=sedimentation]', '100');
const renamed = await asked();
check(faults(renamed).some((fault) => fault.includes('"sedimentation"')), 'a box the core does not describe is found', JSON.stringify(faults(renamed)));
check((await page.locator('#panel-pellet .result td').count()) === 0, 'the core answers a box it does not describe with no figures');

await finish(browser);
