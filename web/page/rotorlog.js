// The Rotor log tab: the lab's register of real rotors and their runs, kept in this browser. The
// page only gathers the boxes' texts and shows the core's answers: every check, status and warning
// is the core's, worked out at the time the page's clock gives.
import { appendRotorLog, entryForCore, readRotorLog, storedAsJson } from './store.js';

const $ = (selector, root = document) => root.querySelector(selector);
const $$ = (selector, root = document) => [...root.querySelectorAll(selector)];

// The reader's offset from UTC at an instant (seconds since 1970), east positive.
const offsetAt = (second) => -new Date(second * 1000).getTimezoneOffset() * 60;

// Each change of the reader's offset (summer time) over the years a lab's rotors are run in, as
// [instant, offset from then on]: found a month at a time, then to the second.
function offsetChanges(now) {
    const month = 30 * 86400;
    const changes = [[now - 60 * 12 * month, offsetAt(now - 60 * 12 * month)]];
    for (let at = now - 60 * 12 * month; at < now + 2 * 12 * month; at += month) {
        if (offsetAt(at + month) === offsetAt(at)) continue;
        let [low, high] = [at, at + month];
        while (high - low > 1) {
            const middle = Math.floor((low + high) / 2);
            if (offsetAt(middle) === offsetAt(low)) low = middle;
            else high = middle;
        }
        changes.push([high, offsetAt(high)]);
    }
    return changes;
}

// The clock and time zone the core is given: it reads neither itself.
let changes = null;
function clock() {
    const now = Math.floor(Date.now() / 1000);
    changes ??= offsetChanges(now);
    return { now, offset: offsetAt(now), offsets: changes };
}

export function startRotorLog({ core, forms, valuesOf, boxOf, element, showProblems, clearProblems, download, csvOf, suggestRotors, announce }) {
    const panel = $('#panel-log');
    const problem = $('#log-problem');
    const keptAside = $('#log-kept-aside');
    // The list as the browser holds it, every entry in its place, those the core left out too.
    let stored = [];
    let unreadable = null;
    let shownSerial = '';
    // The runs listed at once: the latest of a long log, which the browser lays out in a moment.
    const runsShown = 200;
    // One entry kept at a time: the next is checked against the book once the one before it is
    // written, or put back, so that two quick submits never pass the same limit or number.
    let queue = Promise.resolve();
    function inTurn(work) {
        panel.dataset.busy = 'yes';
        queue = queue.then(work).finally(() => {
            if (queue === current) delete panel.dataset.busy;
        });
        const current = queue;
        return queue;
    }

    function said(line) {
        problem.textContent = line;
        problem.hidden = line === '';
    }

    // The core's book made again from the list the browser holds: after a start, and after a write
    // the browser refused, so that nothing is shown as kept that is not.
    function readBack() {
        const answer = core.ask('log.set', {}, { entries: stored.map(entryForCore), ...clock() });
        keptAside.hidden = answer.leftOut.length === 0;
        if (answer.leftOut.length) {
            const more = answer.leftOut.length - answer.refused.length;
            keptAside.textContent = 'Entries kept in this browser that cannot be read are left out, and kept as they are: ' +
                answer.refused.join('; ') + (more > 0 ? `; ${more} more are left out as well` : '');
        }
    }

    function table(answer, label, rowsOf) {
        const keys = answer.columns.map((column) => column.key);
        const headings = Object.fromEntries(answer.columns.map((column) => [column.key, column.heading]));
        const head = element('tr', {}, ...answer.columns.map((column) => element('th', { scope: 'col', 'data-key': column.key }, column.heading)), ...rowsOf.extraHeads);
        // Each cell carries its column's heading, which a phone shows beside it when a row is laid
        // out as a card of its own.
        const rows = answer.rows.map((row) => element('tr', row.voided ? { class: 'voided' } : {},
            ...keys.map((key) => element('td', { 'data-key': key, 'data-heading': headings[key] }, row.problem && !['serial', 'rotor', 'name'].includes(key) ? '' : row[key])),
            ...rowsOf.extraCells(row)));
        return element('div', { class: 'table-scroll', tabindex: '0', role: 'region', 'aria-label': label },
            element('table', {}, element('thead', {}, head), element('tbody', {}, ...rows)));
    }

    function render() {
        if (panel.hidden) return;
        const register = core.ask('log.list', {}, clock());
        const serials = document.createDocumentFragment();
        for (const row of register.rows) serials.append(element('option', { value: row.serial }));
        $('#log-serials').replaceChildren(serials);
        const list = $('#log-register');
        if (register.rows.length === 0) {
            list.replaceChildren(element('p', { class: 'note' }, unreadable
                ? 'The rotor log kept in this browser cannot be read: see the line above.'
                : 'No rotors registered yet: register one with the form below, or import a CSV file of the log.'));
        } else {
            list.replaceChildren(table(register, 'Register', {
                extraHeads: [element('th', { scope: 'col' }, 'Runs')],
                extraCells: (row) => [element('td', {}, element('button', { type: 'button', 'data-runs': row.serial, 'aria-label': `Show runs of ${row.serial}` }, 'Show'))],
            }));
            for (const row of register.rows.filter((each) => each.problem))
                list.append(element('p', { class: 'problem' }, `${row.serial}: ${row.problem}`));
        }
        const runs = core.ask('log.runs', { serial: shownSerial, shown: String(runsShown) }, clock());
        $('#log-all-runs').hidden = shownSerial === '';
        const title = $('#log-runs-title');
        title.textContent = shownSerial && !runs.problems ? `Runs of ${shownSerial}` : 'Runs';
        const runList = $('#log-runs');
        if (runs.problems || runs.rows.length === 0) runList.replaceChildren(element('p', { class: 'note' }, 'No runs logged.'));
        else {
            runList.replaceChildren(table(runs, title.textContent, { extraHeads: [], extraCells: () => [] }));
            if (runs.rows.length < runs.count)
                runList.append(element('p', { class: 'note' }, `The latest ${runs.rows.length} of ${runs.count} runs are listed; the CSV below holds every one.`));
        }
    }

    // New entries the core has taken, written after the browser's; if the browser does not keep
    // them, the core's book is made again from what it does keep.
    async function keep(entries) {
        try {
            if (unreadable) throw new Error(`the rotor log kept in this browser cannot be read (${unreadable.why})`);
            await appendRotorLog(stored.length, entries);
        } catch (error) {
            readBack();
            said(`Not kept: ${error.message}; nothing was changed.`);
            render();
            return false;
        }
        stored = [...stored, ...entries];
        said('');
        render();
        return true;
    }

    const words = { serial: 'registered', rules: 'rules set', run: 'run logged', correction: 'correction logged', inspection: 'inspection recorded', retirement: 'retired' };

    // Each form's boxes as the core describes them; their texts as they were when the form was
    // sent, checked and kept in turn.
    for (const form of $$('.log-form', panel)) {
        const described = forms.get(`log-${form.dataset.kind}`);
        // A serial typed is offered from the register.
        const serial = boxOf(described, 'serial');
        if (serial && !serial.hasAttribute('list')) serial.setAttribute('list', 'log-serials');
        form.addEventListener('submit', (event) => {
            event.preventDefault();
            const fields = valuesOf(described);
            inTurn(() => submitted(form, described.questions[0], fields));
        });
    }

    async function submitted(form, question, fields) {
        clearProblems(form);
        const answer = core.ask(question, fields, clock());
        if (answer.problems) {
            // A refusal about the entry as a whole is shown beneath the form's boxes.
            showProblems(form, answer.problems.map((each) => ({ ...each, field: each.field || 'form' })));
            $('[aria-invalid=true]', form)?.focus();
            return;
        }
        if (!(await keep([answer.entry]))) return;
        // A correction that puts its run above its limit is kept as what happened, and said aloud.
        if (answer.warning) said(answer.warning);
        const { entry } = answer;
        announce(`${entry.serial || entry.rotor || `run ${entry.run}`}: ${words[entry.kind]}${entry.kind === 'run' ? ` as run ${entry.id}` : ''}`);
        // Who ran it stays for the next run; the rest is typed again.
        const user = $('[data-field=user]', form)?.value;
        form.reset();
        if (user !== undefined) $('[data-field=user]', form).value = user;
    }

    panel.addEventListener('input', (event) => {
        if (event.target.matches('[data-rotor-names]')) suggestRotors(event.target);
    });
    panel.addEventListener('click', (event) => {
        const serial = event.target.closest('[data-runs]')?.dataset.runs;
        if (serial === undefined) return;
        shownSerial = serial;
        render();
        $('#log-runs-title').scrollIntoView?.({ block: 'nearest' });
    });

    $('#log-import').addEventListener('change', (event) => inTurn(async () => {
        const [file] = event.target.files;
        if (!file) return;
        const answer = core.ask('log.import', await csvOf(file), clock());
        event.target.value = '';
        if (answer.problems) {
            said(`${file.name}: nothing imported: ${answer.problems[0].reason}`);
            return;
        }
        if (await keep(answer.entries)) announce(`${answer.entries.length} entries imported into the rotor log`);
    }));
    $('#log-all-runs').addEventListener('click', () => {
        shownSerial = '';
        render();
    });
    $('#log-register-csv').addEventListener('click', () => download('rotaglen-register.csv', core.ask('log.list', { format: 'csv' }, clock()).csv));
    $('#log-runs-csv').addEventListener('click', () => {
        const answer = core.ask('log.runs', { serial: shownSerial, format: 'csv' }, clock());
        if (answer.csv !== undefined) download('rotaglen-runs.csv', answer.csv);
    });
    $('#log-export').addEventListener('click', () => download('rotaglen-log.csv', core.ask('log.export').csv));

    async function load() {
        try {
            const read = await readRotorLog();
            stored = read.entries;
            if (read.unreadable) {
                unreadable = read.unreadable;
                keptAside.hidden = false;
                keptAside.textContent = `The rotor log kept in this browser cannot be read (${unreadable.why}): it is left as it is, and nothing ` +
                    'can be added to it here. Download it to see what it holds.';
                const button = $('#log-stored-export');
                button.hidden = false;
                button.addEventListener('click', () => download('rotaglen-stored-log.json', storedAsJson(unreadable.value), 'application/json'));
            }
        } catch {
            unreadable = { why: 'this browser keeps no data for this page' };
        }
        readBack();
        render();
    }

    return { load, render, readBack };
}
