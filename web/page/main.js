// The page: it reads its boxes' texts, asks the core, and writes the core's answers back. No figure
// is worked out here; every number shown is the core's text.
import { drawCurve } from './chart.js';
import { loadCore } from './core.js';
import { startRotorLog } from './rotorlog.js';
import { drawFraction } from './fraction.js';
import { boxOf, buildForms, nameOf, valuesOf } from './forms.js';
import { drawLoad } from './load.js';
import { entryForCore, readMyRotors, storedAsJson, writeMyRotors } from './store.js';

const $ = (selector, root = document) => root.querySelector(selector);
const $$ = (selector, root = document) => [...root.querySelectorAll(selector)];

// Each answer's time from the keystroke to its result laid out, for the benchmark.
const keystrokeTimes = (window.rotaglenKeystrokes = []);

let core;
let rotorLog = null;
// The forms the core describes, by name, once built (see forms.js).
let forms = new Map();
let myRotors = [];
// What the browser holds that the page cannot use: entries of the list the core refused, written
// back as they were stored beside the rotors in use; or, when the record is no list at all, why,
// and then nothing is written over it.
let keptAside = [];
let unreadableStore = null;

const makerBox = $('#maker');
const searchBox = $('#search');
const rotorBox = $('#rotor');
const announcer = $('#announce');
const chooser = $('#chooser');
const chooserToggle = $('#chooser-toggle');
const status = $('#status');

function element(tag, attributes = {}, ...children) {
    const node = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, value);
    node.append(...children);
    return node;
}

// A list's options made in one go, each with its name as its text and value.
function options(names) {
    const list = document.createDocumentFragment();
    for (const name of names) list.append(new Option(name, name));
    return list;
}

function fillSelect(select, values, keepFirst) {
    const chosen = select.value;
    const kept = keepFirst ? [...select.options].slice(0, 1) : [];
    select.replaceChildren(...kept, options(values));
    if ([...select.options].some((option) => option.value === chosen)) select.value = chosen;
}

// ---- the rotor chooser ----

function fillMakers() {
    const { makers } = core.ask('makers');
    fillSelect(makerBox, makers, false);
    for (const select of $$('[data-maker-names]')) fillSelect(select, makers, true);
}

// A second rotor (a protocol's, a reference run's) is typed, with the names that hold what is typed
// offered as it goes: a list of every rotor would be ten thousand options with a lab's own.
function suggestRotors(box) {
    const { rotors } = core.ask('search', { search: box.value, shown: '50' });
    const list = document.createDocumentFragment();
    for (const name of rotors) list.append(element('option', { value: name }));
    box.list.replaceChildren(list);
}

// A search keystroke only refilters the list: the rotor's texts, and the answer of a question about
// that rotor, are worked out again when the rotor chosen changes. Compare asks about no one rotor:
// it is answered again only when the rotors themselves have changed (`rotorsChanged`), as its
// comparison over a lab's ten thousand rotors would otherwise be redone for every letter of a name.
function fillRotors({ rotorsChanged = false } = {}) {
    // A list box of ten thousand names helps nobody, and every name listed costs a keystroke its
    // time: the first 100, which hold each catalogue maker's rotors whole (86 the most), and typing
    // more of a name finds the others.
    const { rotors, count } = core.ask('search', { maker: makerBox.value, search: searchBox.value, shown: '100' });
    $('#rotor-count').textContent = count > rotors.length ? `${rotors.length} of ${count} rotors listed: type more of a name to find the others` : '';
    const chosen = rotorBox.value;
    rotorBox.replaceChildren(options(rotors));
    rotorBox.value = searchBox.value.trim() === '' && rotors.includes(chosen) ? chosen : (rotors[0] ?? '');
    if (rotorsChanged || rotorBox.value !== chosen) showRotor({ rotorsChanged });
}

// The line of an answer's first note of that key ("Limits: 41000 rpm, ..."); empty without one.
function noteOf(answer, key) {
    return answer.notes.find((note) => note.key === key)?.line ?? '';
}

function showRotor({ rotorsChanged = false } = {}) {
    const answer = core.ask('rotor', { rotor: rotorBox.value });
    $('#chooser-name').textContent = answer.rows ? `: ${rotorBox.value}` : ': none';
    const list = $('#rotor-texts');
    if (!answer.rows) {
        list.replaceChildren();
        $('#rotor-limits').textContent = 'No rotor matches the search.';
        $('#rotor-corrections').textContent = '';
    } else {
        const [row] = answer.rows;
        list.replaceChildren(
            ...answer.columns.flatMap((column, i) =>
                column.programsOnly ? [] : [element('div', {}, element('dt', {}, column.heading), element('dd', { 'data-key': column.key }, row[i].trim() === '' ? '–' : row[i]))],
            ),
        );
        $('#rotor-limits').textContent = noteOf(answer, 'limits');
        // The figures of the catalogue's row replaced on evidence, and why.
        $('#rotor-corrections').textContent = noteOf(answer, 'corrections');
        for (const box of $$('[data-hint-from]')) box.placeholder = noteOf(answer, box.dataset.hintFrom);
    }
    const panel = currentPanel();
    if (rotorsChanged || aboutChosenRotor(panel)) answerPanel(panel);
}

// ---- the questions ----

function currentPanel() {
    return $(`#${$('[role=tab][aria-selected=true]').getAttribute('aria-controls')}`);
}

// The form a panel asks its question with: the one whose container is the panel's own, not one
// inside it (Convert's balanced load).
function formOf(panel) {
    return forms.get(panel.querySelector(':scope > [data-form]')?.dataset.form);
}

// Whether a panel's question is about the rotor chosen above.
function aboutChosenRotor(panel) {
    return Boolean(formOf(panel)?.sends.chosenRotor);
}

// The boxes of which one is typed and the answer fills the others (Convert's speed and RCF).
function eitherBoxes(form) {
    return form.boxes.filter((box) => box.either).map((box) => box.name);
}

// The first rows of a long table, and the rest on asking: a keystroke lays out 25 rows.
const firstRowsShown = 25;

// A form's boxes, and what the page sends beside them, each under the name the form gives it.
function fieldsOf(panel, form = formOf(panel)) {
    const fields = valuesOf(form);
    const { sends } = form;
    if (sends.chosenRotor) fields[sends.chosenRotor] = rotorBox.value;
    if (sends.typedLast && panel.dataset.typedLast) fields[sends.typedLast] = panel.dataset.typedLast;
    if (sends.sortColumn && panel.dataset.sort) fields[sends.sortColumn] = panel.dataset.sort;
    if (sends.sortOrder && panel.dataset.order) fields[sends.sortOrder] = panel.dataset.order;
    if (sends.firstRows && panel.dataset.all !== 'yes') fields[sends.firstRows] = String(firstRowsShown);
    return fields;
}

function clearProblems(panel) {
    for (const box of $$('[aria-invalid]', panel)) {
        box.removeAttribute('aria-invalid');
        box.removeAttribute('aria-describedby');
    }
    for (const problem of $$('.problem[data-for]', panel)) problem.remove();
}

// A refusal is shown at the box it comes from, in words, and the box is marked invalid; one that
// belongs to no box of the panel (the rotor chosen above) is shown in the result's place.
function showProblems(panel, problems) {
    for (const [i, { field, reason }] of problems.entries()) {
        const box = $(`[data-field="${field}"]`, panel);
        const id = `${panel.id}-problem-${i}`;
        const problem = element('p', { class: 'problem', role: 'alert', id, 'data-for': field }, reason);
        if (box) {
            box.setAttribute('aria-invalid', 'true');
            box.setAttribute('aria-describedby', id);
            box.closest('.field').append(problem);
        } else {
            $('.result', panel).before(problem);
        }
    }
}

// A figure as people read it (a k factor to three significant figures), with the text a program
// reads beside it, as rotaglen-cli's CSV writes it. A column people read in another's words (the
// catalogue's k beside "k from") is kept for the CSV and the tests but not shown.
function cell(answer, r, i) {
    const column = answer.columns[i];
    const attributes = { 'data-key': column.key, 'data-value': answer.values?.[r]?.[i] ?? answer.rows[r][i] };
    if (column.programsOnly) attributes.hidden = '';
    return element('td', attributes, answer.rows[r][i]);
}

function resultTable(answer, sortable) {
    const single = answer.rows.length === 1 && !sortable;
    if (single) {
        return element(
            'table',
            { class: 'sheet' },
            element(
                'tbody',
                {},
                ...answer.columns.map((column, i) => {
                    const row = element('tr', {}, element('th', { scope: 'row' }, column.heading), cell(answer, 0, i));
                    if (column.programsOnly) row.hidden = true;
                    return row;
                }),
            ),
        );
    }
    const head = element(
        'tr',
        {},
        ...answer.columns.map((column) => {
            if (column.programsOnly) return element('th', { scope: 'col', hidden: '' }, column.heading);
            // The column's key beside its heading, as its cells have it, for the style sheet.
            if (!sortable) return element('th', { scope: 'col', 'data-key': column.key }, column.heading);
            const th = element('th', { scope: 'col' }, element('button', { type: 'button', 'data-sort': column.key }, column.heading));
            if (sortable.key === column.key) th.setAttribute('aria-sort', sortable.order === 'descending' ? 'descending' : 'ascending');
            return th;
        }),
    );
    const body = answer.rows.map((row, r) => element('tr', {}, ...row.map((text, i) => cell(answer, r, i))));
    return element('div', { class: 'table-scroll', tabindex: '0', role: 'region', 'aria-label': 'Rows' },
        element('table', {}, element('thead', {}, head), element('tbody', {}, ...body)));
}

// A comparison's next keystroke mostly changes a few figures of the same rotors: its table, under
// the same head, keeps its rows and has only the cells whose texts changed written again, so the
// browser lays out those cells and not the whole table anew. The texts the table shows are kept
// beside it, so that finding what changed compares strings and reads nothing back from the page.
const tableHeads = new WeakMap();
const tableTexts = new WeakMap();

function headOf(answer, sortable) {
    return JSON.stringify([answer.columns, sortable]);
}

function keepTexts(table, answer) {
    tableTexts.set(table, { rows: answer.rows, values: answer.rows.map((texts, r) => texts.map((text, i) => answer.values?.[r]?.[i] ?? text)) });
}

// A cell's one text node takes the new text, as against a new node in its place.
function write(td, text) {
    if (td.firstChild) td.firstChild.data = text;
    else td.textContent = text;
}

function keptTable(result, answer, sortable) {
    const shown = $(':scope > .table-scroll', result);
    if (!shown || tableHeads.get(shown) !== headOf(answer, sortable)) return null;
    const body = $('tbody', shown);
    const before = tableTexts.get(shown);
    for (const [r, texts] of answer.rows.entries()) {
        const row = body.rows[r];
        if (!row) {
            body.append(element('tr', {}, ...texts.map((_, i) => cell(answer, r, i))));
            continue;
        }
        const oldTexts = before.rows[r];
        const oldValues = before.values[r];
        for (const [i, text] of texts.entries()) {
            const value = answer.values?.[r]?.[i] ?? text;
            if (oldTexts[i] !== text) write(row.cells[i], text);
            if (oldValues[i] !== value) row.cells[i].dataset.value = value;
        }
    }
    while (body.rows.length > answer.rows.length) body.lastElementChild.remove();
    keepTexts(shown, answer);
    return shown;
}

// What a screen reader hears when a new result is shown: its figures with their headings.
function spoken(answer) {
    if (answer.rows.length !== 1) return `${answer.count ?? answer.rows.length} rotors`;
    const [row] = answer.rows;
    return answer.columns
        .map((column, i) => [column, row[i]])
        .filter(([column]) => !column.programsOnly && !['rotor', 'maker', 'radius', 'leg'].includes(column.key))
        .map(([column, text]) => `${column.heading} ${text}`)
        .join(', ');
}

// The rotors left out and why: counted with each answer, their lines asked of the core and made
// when the list is opened, since most keystrokes never show it and a lab's rotors can leave out
// thousands.
function leftOutList(count, answerOf) {
    const groups = element('ul', { class: 'left-out-groups' });
    const list = element('ul');
    const details = element('details', {}, element('summary', {}, `Left out: ${count}`), groups, list);
    details.addEventListener('toggle', () => {
        if (!details.open || list.firstChild) return;
        const answer = answerOf();
        // Each reason once, with how many rotors it leaves out and every one's name; then each
        // rotor with its own reason.
        const reasons = document.createDocumentFragment();
        for (const group of answer.groups ?? []) reasons.append(element('li', {}, `${group.reason} (${group.count}): ${group.rotors.join(', ')}`));
        groups.append(reasons);
        const items = document.createDocumentFragment();
        for (const line of answer.leftOut ?? []) items.append(element('li', {}, line));
        list.append(items);
    });
    return details;
}

function render(panel, answer) {
    clearProblems(panel);
    const result = $('.result', panel);
    const chart = $('.chart', panel);
    if (chart) chart.hidden = true;
    if (!answer.rows) {
        result.replaceChildren();
        if (answer.problems) showProblems(panel, answer.problems);
        return;
    }
    const sortable = panel.dataset.question === 'compare' ? { key: panel.dataset.sort, order: panel.dataset.order } : null;
    const before = [];
    const after = [];
    if (answer.count !== undefined) {
        before.push(element('p', { class: 'count' }, `${answer.rows.length} of ${answer.count} rotors shown`));
        $('[data-action=show-all]', panel).hidden = answer.rows.length === answer.count;
    }
    // Any box changed answers again and makes a new list: the panel's boxes when it is opened are
    // the answer's.
    if (answer.leftOutCount) after.push(leftOutList(answer.leftOutCount, () => core.ask('compare.leftOut', fieldsOf(panel))));
    // The job the comparison answers, above its rows, as rotaglen-cli compare's first line.
    if (answer.job) before.unshift(element('p', { class: 'job' }, answer.job));
    // The planner's notes under its answer, one paragraph, in the order the CLI prints them.
    const note = answer.notes ? answer.notes.map((n) => n.line).join(' ') : answer.note;
    if (note) after.push(element('p', { class: 'note' }, note));
    const kept = sortable && keptTable(result, answer, sortable);
    if (kept) {
        for (const child of [...result.children]) if (child !== kept) child.remove();
        kept.before(...before);
        kept.after(...after);
    } else {
        const table = resultTable(answer, sortable);
        tableHeads.set(table, headOf(answer, sortable));
        keepTexts(table, answer);
        result.replaceChildren(...before, table, ...after);
    }
    if (chart && answer.curve) {
        chart.hidden = false;
        $('figcaption', chart).textContent = answer.curve.summary;
        drawCurve($('svg', chart), answer.curve);
    }
    announcer.textContent = spoken(answer);
}

// The figure each long tab's answer is asked for, by its column's key: a particle's time to pellet,
// each step's minutes in this rotor, a comparison's minutes (or its k factor where it has none).
const mainFigures = { particle: ['pelleting_minutes'], protocol: ['minutes'], compare: ['minutes', 'k_factor'] };

// The line at the top of a long tab: the answer's main figure, the very text of its cell in the
// result, and a link down to the result. A comparison's is its first row's, with that rotor's name;
// a protocol's, every step's. The live region says it first, before the rest of the answer.
function showAnswerLine(panel, answer) {
    const line = $(':scope > .answer-line', panel);
    if (!line) return;
    const column = answer.rows?.length
        ? mainFigures[panel.dataset.question].map((key) => answer.columns.findIndex((each) => each.key === key)).find((at) => at >= 0)
        : undefined;
    line.hidden = column === undefined;
    if (line.hidden) return;
    const { key, heading } = answer.columns[column];
    const rows = panel.dataset.question === 'compare' ? answer.rows.slice(0, 1) : answer.rows;
    const figures = rows.flatMap((row, r) => [...(r ? [', '] : []), element('span', { 'data-key': key }, row[column])]);
    const rotor = answer.columns.findIndex((each) => each.key === 'rotor');
    const first = panel.dataset.question === 'compare' ? [`${answer.rows[0][rotor]} first: `] : [];
    const link = $('a', line);
    link.replaceChildren('Answer: ', ...first, `${heading} `, ...figures);
    announcer.textContent = `${link.textContent}. ${announcer.textContent}`;
    link.append(' — see below');
}

function answerPanel(panel) {
    if (!panel.dataset.question) return null;
    const answer = core.ask(panel.dataset.question, fieldsOf(panel), extraOf(panel));
    render(panel, answer);
    showAnswerLine(panel, answer);
    afterAnswer[panel.dataset.question]?.(panel, answer);
    // The boxes not typed in follow the one that was, each from the answer's column of its name.
    const form = formOf(panel);
    const either = eitherBoxes(form);
    const typed = panel.dataset.typedLast ?? either[0];
    for (const name of either) {
        if (name === typed) continue;
        const box = boxOf(form, name);
        if (answer.rows) box.value = answer.rows[0][answer.columns.findIndex((column) => column.key === name)];
        else if (answer.problems) box.value = '';
    }
    return answer;
}

// The first answer laid out is marked once, for the benchmark's time from navigation to a result.
let answeredOnce = false;

function timed(work) {
    const started = performance.now();
    work();
    document.body.getBoundingClientRect(); // the layout, so the time includes putting it on screen
    keystrokeTimes.push(performance.now() - started);
    if (!answeredOnce) performance.mark('rotaglen-first-answer');
    answeredOnce = true;
}

function reveal(panel) {
    for (const part of $$('[data-shown-with]', panel)) {
        const [field, value] = part.dataset.shownWith.split('=');
        part.hidden = $(`[data-field=${field}]`, panel).value !== value;
    }
}

for (const panel of $$('[data-question]')) {
    panel.addEventListener('input', (event) => {
        const form = formOf(panel);
        const field = nameOf(form, event.target);
        if (eitherBoxes(form).includes(field)) panel.dataset.typedLast = field;
        if (form.sends.firstRows) delete panel.dataset.all;
        if (event.target.matches('[data-rotor-names]')) suggestRotors(event.target);
        reveal(panel);
        timed(() => answerPanel(panel));
    });
    panel.addEventListener('click', (event) => {
        const sort = event.target.closest('[data-sort]');
        if (sort) {
            const key = sort.dataset.sort;
            panel.dataset.order = panel.dataset.sort === key && panel.dataset.order !== 'descending' ? 'descending' : 'ascending';
            panel.dataset.sort = key;
            answerPanel(panel);
            $(`[data-sort="${key}"]`, panel)?.focus();
        }
        const action = event.target.closest('[data-action]')?.dataset.action;
        if (action === 'print') window.print();
        if (action === 'show-all') {
            panel.dataset.all = 'yes';
            answerPanel(panel);
        }
        if (action === 'compare-csv') {
            const answer = core.ask('compare.csv', fieldsOf(panel));
            if (answer.csv !== undefined) download('rotaglen-compare.csv', answer.csv);
            else {
                render(panel, answer);
                showAnswerLine(panel, answer);
            }
        }
    });
}

function download(name, text, type = 'text/csv') {
    const link = element('a', { href: URL.createObjectURL(new Blob([text], { type })), download: name });
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

// ---- the tabs: arrows move between them, as in any tab list ----

const tabs = $$('[role=tab]');
function selectTab(tab) {
    for (const each of tabs) {
        const selected = each === tab;
        each.setAttribute('aria-selected', String(selected));
        each.tabIndex = selected ? 0 : -1;
        $(`#${each.getAttribute('aria-controls')}`).hidden = !selected;
    }
    document.body.dataset.tab = tab.id;
    // On a phone the tabs are one row that scrolls: the tab chosen is brought into it.
    tab.scrollIntoView({ block: 'nearest', inline: 'nearest' });
    renderOwnList();
    rotorLog?.render();
    answerPanel(currentPanel());
}
for (const [i, tab] of tabs.entries()) {
    tab.addEventListener('click', () => selectTab(tab));
    tab.addEventListener('keydown', (event) => {
        const next = { ArrowRight: i + 1, ArrowLeft: i - 1, Home: 0, End: tabs.length - 1 }[event.key];
        if (next === undefined) return;
        event.preventDefault();
        const target = tabs[(next + tabs.length) % tabs.length];
        target.focus();
        selectTab(target);
    });
}

makerBox.addEventListener('change', () => {
    searchBox.value = '';
    timed(fillRotors);
});
searchBox.addEventListener('input', () => timed(fillRotors));
rotorBox.addEventListener('change', () => {
    timed(() => showRotor());
    if (browsingRotors) browsingRotors = false;
    else closeChooser();
});

// ---- the chooser on a phone: a bar naming the rotor, opened to choose another ----

const phoneWidth = window.matchMedia('(max-width: 36rem)');

function openChooser(open) {
    chooser.toggleAttribute('data-collapsed', !open);
    chooserToggle.setAttribute('aria-expanded', String(open));
}

// A rotor picked on a phone puts its answer in front again; the focus, in the chooser then hidden,
// goes to the bar that opens it.
function closeChooser() {
    if (!phoneWidth.matches || chooser.hasAttribute('data-collapsed')) return;
    const focused = $('#chooser-body').contains(document.activeElement);
    openChooser(false);
    if (focused) chooserToggle.focus();
}

// The arrow keys go through the list, each rotor's texts shown as it goes, and Enter picks the
// one shown: the chooser closes on that, not on every step.
let browsingRotors = false;
rotorBox.addEventListener('keydown', (event) => {
    browsingRotors = ['ArrowUp', 'ArrowDown', 'Home', 'End', 'PageUp', 'PageDown'].includes(event.key);
    if (event.key !== 'Enter') return;
    // Enter goes no further: with the focus moved to the bar's button, it would open the chooser again.
    event.preventDefault();
    closeChooser();
});
rotorBox.addEventListener('blur', () => (browsingRotors = false));
chooserToggle.addEventListener('click', () => openChooser(chooser.hasAttribute('data-collapsed')));
// A page opened on a phone opens on the question and its answer, the chooser closed.
openChooser(!phoneWidth.matches);

// ---- the lab's own rotors ----

const ownForm = $('#own-form');
const ownProblem = $('#own-csv-problem');

// The list is made only while its tab is shown: ten thousand rows kept in a hidden tab would cost
// every keystroke elsewhere the time of restyling them. Shown, it lists a page of rows and more on
// request: laying out ten thousand rows and their buttons takes the browser longer than the import
// that brought them, and nobody reads them all at once.
const ownRowsPage = 500;
// About 25,000 rows of a desktop export: what the page imports in the better part of a second.
const ownImportSaidFrom = 1_000_000;
let ownRowsShown = ownRowsPage;

function renderOwnList() {
    const list = $('#own-list');
    if ($('#panel-own').hidden) {
        list.replaceChildren();
        return;
    }
    if (myRotors.length === 0) {
        const note = unreadableStore ? 'The rotors kept in this browser cannot be read: see the line at the top of the page.'
            : 'No rotors of your own yet: add one above, or import a CSV file exported by rotaglen-cli.';
        list.replaceChildren(element('p', { class: 'note' }, note));
        return;
    }
    const headings = $$('.field label > span', ownForm).map((span) => span.textContent);
    const keys = $$('[data-field]', ownForm).map((box) => box.dataset.field);
    const head = element('tr', {}, ...headings.map((text) => element('th', { scope: 'col' }, text)), element('th', { scope: 'col' }, 'Change'));
    const named = forms.get('own').nameBox;
    const rows = myRotors.slice(0, ownRowsShown).map((rotor) =>
        element(
            'tr',
            {},
            ...keys.map((key) => element('td', { 'data-key': key }, rotor[key])),
            element('td', {},
                element('button', { type: 'button', 'data-edit': rotor[named], 'aria-label': `Edit ${rotor[named]}` }, 'Edit'),
                ' ',
                element('button', { type: 'button', 'data-remove': rotor[named], 'aria-label': `Remove ${rotor[named]}` }, 'Remove')),
        ),
    );
    const table = element('div', { class: 'table-scroll', tabindex: '0', role: 'region', 'aria-label': 'My rotors' },
        element('table', {}, element('thead', {}, head), element('tbody', {}, ...rows)));
    const hidden = myRotors.length - rows.length;
    if (hidden <= 0) {
        list.replaceChildren(table);
        return;
    }
    const next = Math.min(hidden, ownRowsPage);
    list.replaceChildren(
        table,
        element('p', { class: 'note', id: 'own-list-count' }, `${rows.length} of ${myRotors.length} rotors listed. `,
            element('button', { type: 'button', id: 'own-list-more' }, `List ${next} more`)),
    );
}

// The rotors checked by the core, kept in the browser and shown everywhere the catalogue's are; the
// entries kept aside are written back with them as they were. A change the browser does not keep
// is said, and the rotors stay as they were: nothing is shown as kept that is not.
// An import's rows the core has checked and joined to the lab's rotors already (`joined`) are not
// set a second time; if they are not kept, the core's rotors are put back as they were.
async function keepMyRotors(rotors, { joined = false } = {}) {
    ownProblem.hidden = true;
    let problem = unreadableStore && `the rotors kept in this browser cannot be read (${unreadableStore.why})`;
    let answer = null;
    if (!problem) {
        answer = joined ? { rotors } : core.ask('own.set', {}, { rotors });
        try {
            await writeMyRotors([...answer.rotors, ...keptAside]);
        } catch (error) {
            problem = error.message;
            answer = null;
        }
    }
    if (problem && (joined || answer === null))
        core.ask('own.set', {}, { rotors: myRotors });
    if (problem) {
        ownProblem.textContent = `Not kept: ${problem}; nothing was changed.`;
        ownProblem.hidden = false;
        return null;
    }
    myRotors = answer.rotors;
    fillMakers();
    fillRotors({ rotorsChanged: true });
    renderOwnList();
    // The register read again over the rotors as they now are: a serial of a rotor added back is
    // read, one of a rotor removed is said.
    rotorLog?.readBack();
    return answer;
}

function resetOwnForm() {
    ownForm.reset();
    delete ownForm.dataset.editing;
    $('#own-form-title').textContent = 'Add a rotor';
    $('#own-save').textContent = 'Add rotor';
    $('#own-cancel').hidden = true;
    clearProblems(ownForm);
}

ownForm.addEventListener('submit', async (event) => {
    event.preventDefault();
    const form = forms.get('own');
    const editing = ownForm.dataset.editing ?? '';
    const answer = core.ask('own.check', { ...valuesOf(form), [form.sends.editing]: editing });
    clearProblems(ownForm);
    if (answer.problems) {
        showProblems(ownForm, answer.problems);
        $('[aria-invalid=true]', ownForm)?.focus();
        return;
    }
    const named = form.nameBox;
    const rotors = editing ? myRotors.map((rotor) => (rotor[named] === editing ? answer.rotor : rotor)) : [...myRotors, answer.rotor];
    if (!(await keepMyRotors(rotors))) return;
    announcer.textContent = `${answer.rotor[named]} kept in My rotors`;
    resetOwnForm();
});
$('#own-cancel').addEventListener('click', resetOwnForm);

$('#own-list').addEventListener('click', async (event) => {
    if (event.target.closest('#own-list-more')) {
        ownRowsShown += ownRowsPage;
        renderOwnList();
        $('#own-list-more')?.focus();
        return;
    }
    const edit = event.target.closest('[data-edit]')?.dataset.edit;
    const remove = event.target.closest('[data-remove]')?.dataset.remove;
    const form = forms.get('own');
    if (edit !== undefined) {
        const rotor = myRotors.find((each) => each[form.nameBox] === edit);
        for (const box of $$('[data-field]', ownForm)) box.value = rotor[box.dataset.field];
        ownForm.dataset.editing = edit;
        $('#own-form-title').textContent = `Edit ${edit}`;
        $('#own-save').textContent = 'Save rotor';
        $('#own-cancel').hidden = false;
        boxOf(form, form.nameBox).focus();
    }
    if (remove !== undefined) {
        if (!(await keepMyRotors(myRotors.filter((each) => each[form.nameBox] !== remove)))) return;
        announcer.textContent = `${remove} removed from My rotors`;
    }
});

// A file's text for the core. The browser would read a file that is not UTF-8 (a spreadsheet's
// Latin-1 export) by putting U+FFFD for every byte it cannot read, and "Lab Rötor" would be kept
// as "Lab R\uFFFDtor": such a file goes to the core byte for byte, one character a byte, so that the
// core refuses it naming the byte, as rotaglen-cli does.
async function csvOf(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    try {
        return { csv: new TextDecoder('utf-8', { fatal: true }).decode(bytes) };
    } catch {
        let latin1 = '';
        for (let at = 0; at < bytes.length; at += 8192) latin1 += String.fromCharCode(...bytes.subarray(at, at + 8192));
        return { csvBytes: latin1 };
    }
}

$('#own-import').addEventListener('change', async (event) => {
    const [file] = event.target.files;
    if (!file) return;
    // A file of tens of thousands of rows takes a second or more to check and keep: said while it
    // is, the line painted before the work starts. A smaller one is kept before a line could be read.
    const progress = $('#own-import-progress');
    if (file.size > ownImportSaidFrom) {
        progress.textContent = `Importing ${file.name}…`;
        progress.hidden = false;
        await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
    }
    // Joined to the lab's rotors by the core only where the store can be written at all.
    const answer = core.ask('own.import', { ...(await csvOf(file)), keep: unreadableStore ? 'no' : 'yes' });
    event.target.value = '';
    progress.hidden = true;
    ownProblem.hidden = !answer.problems;
    if (answer.problems) {
        ownProblem.textContent = `${file.name}: ${answer.problems[0].reason}`;
        return;
    }
    if (!(await keepMyRotors([...myRotors, ...answer.rotors], { joined: !unreadableStore }))) return;
    announcer.textContent = `${answer.rotors.length} rotors imported into My rotors`;
});

$('#own-export').addEventListener('click', () => download('rotaglen-rotors.csv', core.ask('own.export').csv));

// ---- what some tabs show beside their table ----

// A question's answer drawn or marked beyond its table, after the table is shown.
const afterAnswer = {
    convert: () => answerLoad(),
    particle: (panel, answer) => {
        const chart = $('.fraction-chart', panel);
        chart.hidden = !answer.fraction;
        if (!answer.fraction) return;
        $('figcaption', chart).textContent = answer.fraction.summary;
        drawFraction($('svg', chart), answer.fraction);
    },
    protocol: (panel, answer) => markSteps(panel, answer),
};

// What a question asks beside its boxes' texts: a protocol's steps, as its table holds them.
function extraOf(panel) {
    const table = formOf(panel).table;
    return table ? { [table.name]: tableRows() } : {};
}

// ---- the balanced load, on Convert ----

const load = $('#load');

// The load's boxes, and the rotor chosen above, for its answer and for the run sheet's places.
function loadFields() {
    const form = forms.get('balance');
    return { ...valuesOf(form), [form.sends.chosenRotor]: rotorBox.value };
}

function answerLoad() {
    const answer = core.ask('balance', loadFields());
    for (const box of $$('[aria-invalid]', load)) {
        box.removeAttribute('aria-invalid');
        box.removeAttribute('aria-describedby');
    }
    for (const problem of $$('.problem', load)) problem.remove();
    for (const field of $$('[data-hidden-by-answer]', load)) {
        const hidden = answer[field.dataset.hiddenByAnswer];
        if (hidden !== undefined) field.hidden = hidden;
    }
    $('#load-places-note').textContent = answer.placesNote ?? '';
    const result = $('.load-result', load);
    const figure = $('.load-picture', load);
    figure.hidden = !answer.picture;
    if (!answer.rows) {
        result.replaceChildren();
        for (const [i, { field, reason }] of (answer.problems ?? []).entries()) {
            const box = $(`[data-load-field="${field}"]`, load);
            const id = `load-problem-${i}`;
            const problem = element('p', { class: 'problem', role: 'alert', id, 'data-load-for': field }, reason);
            if (box && !box.closest('.field').hidden) {
                box.setAttribute('aria-invalid', 'true');
                box.setAttribute('aria-describedby', id);
                box.closest('.field').append(problem);
            } else {
                result.append(problem);
            }
        }
        return answer;
    }
    result.replaceChildren(resultTable(answer, null));
    $('#load-words').textContent = answer.picture.words;
    $('.load-legend', load).textContent = answer.picture.legend;
    drawLoad($('svg', figure), answer.picture);
    return answer;
}

// The load's boxes answer the load alone: the conversion above them is not asked again.
load.addEventListener('input', (event) => {
    event.stopPropagation();
    timed(answerLoad);
});

// ---- Protocol: its steps typed in, opened from a file, saved as one ----

const stepsBody = $('#protocol-steps');
const protocolNote = $('#protocol-file-note');

// The steps' columns as the core describes them: each a caption, a kind and a hint.
const stepColumns = () => forms.get('protocol').table.columns;
const captionOf = (column) => (column.unit ? `${column.label} (${column.unit})` : column.label);

// The table's head: each column's caption between the line's and the change's.
function headSteps() {
    const head = $('#panel-protocol table.steps thead tr');
    head.lastElementChild.before(...stepColumns().map((column) => element('th', { scope: 'col' }, captionOf(column))));
}

function stepRow(cells = []) {
    const row = element('tr');
    const line = element('th', { scope: 'row' });
    row.append(line);
    for (const [i, column] of stepColumns().entries()) {
        const box = element('input', { 'data-step-cell': String(i), autocomplete: 'off', spellcheck: 'false' });
        if (column.kind === 'rotor') {
            box.setAttribute('list', 'protocol-rotor-names');
            box.setAttribute('data-rotor-names', '');
        }
        if (column.kind === 'number') box.setAttribute('inputmode', 'decimal');
        if (column.hint) box.placeholder = column.hint;
        box.value = cells[i] ?? '';
        row.append(element('td', {}, box));
    }
    row.append(element('td', {}, element('button', { type: 'button', 'data-step-remove': '' }, 'Remove')));
    return row;
}

// Each row's line, and its boxes' names with it, as the lines of a file are counted.
function numberSteps() {
    for (const [at, row] of [...stepsBody.rows].entries()) {
        row.dataset.line = String(at + 1);
        row.cells[0].textContent = String(at + 1);
        for (const [i, box] of $$('[data-step-cell]', row).entries()) box.setAttribute('aria-label', `Line ${at + 1}: ${captionOf(stepColumns()[i])}`);
        $('[data-step-remove]', row).setAttribute('aria-label', `Remove line ${at + 1}`);
    }
}

function showSteps(steps) {
    stepsBody.replaceChildren(...(steps.length ? steps : [[]]).map(stepRow));
    numberSteps();
}

// The rows of a form's table, each its boxes' texts in its columns' order.
function tableRows() {
    return [...stepsBody.rows].map((row) => $$('[data-step-cell]', row).map((box) => box.value));
}

// A bad step is marked at its row's boxes, its words naming its line.
function markSteps(panel, answer) {
    for (const problem of $$('.problem[data-for=step]', panel)) {
        const index = $$('.problem[data-for]', panel).indexOf(problem);
        const { line, reason } = answer.problems[index];
        problem.textContent = `Line ${line}: ${reason}`;
        for (const box of $$(`tr[data-line="${line}"] [data-step-cell]`, stepsBody)) {
            box.setAttribute('aria-invalid', 'true');
            box.setAttribute('aria-describedby', problem.id);
        }
    }
}

function saidAboutFile(text) {
    protocolNote.textContent = text;
    protocolNote.hidden = text === '';
}

const protocolPanel = $('#panel-protocol');
protocolPanel.addEventListener('click', (event) => {
    const remove = event.target.closest('[data-step-remove]');
    if (remove) {
        remove.closest('tr').remove();
        if (stepsBody.rows.length === 0) stepsBody.append(stepRow());
        numberSteps();
        answerPanel(protocolPanel);
        $('[data-step-cell]', stepsBody.rows[0])?.focus();
    }
    const action = event.target.closest('[data-action]')?.dataset.action;
    if (action === 'step-add') {
        stepsBody.append(stepRow());
        numberSteps();
        $('[data-step-cell]', stepsBody.lastElementChild).focus();
    }
    if (action === 'protocol-save-csv' || action === 'protocol-save-json') {
        const format = action === 'protocol-save-json' ? 'json' : 'csv';
        const answer = core.ask('protocol.save', { format }, extraOf(protocolPanel));
        if (answer.text === undefined) {
            const [first] = answer.problems ?? [];
            saidAboutFile(`Not saved: ${first?.line ? 'put the marked steps right first' : first?.reason ?? 'nothing to save'}.`);
            if (first?.line) answerPanel(protocolPanel);
            return;
        }
        download(`protocol.${format}`, answer.text, format === 'json' ? 'application/json' : 'text/csv');
        saidAboutFile(`Saved the protocol as protocol.${format}.`);
    }
});

$('#protocol-open').addEventListener('change', async (event) => {
    const [file] = event.target.files;
    if (!file) return;
    const { csv, csvBytes } = await csvOf(file);
    event.target.value = '';
    const answer = core.ask('protocol.open', csvBytes === undefined ? { text: csv } : { bytes: csvBytes });
    if (!answer.steps) {
        // Every bad line, so that the whole file is put right in one go; the table stays as it was.
        saidAboutFile(`${file.name}: nothing opened: ${answer.problems[0].reason}`);
        return;
    }
    showSteps(answer.steps);
    saidAboutFile(`Opened ${file.name}: ${answer.steps.length} steps.`);
    answerPanel(protocolPanel);
});

// ---- the run sheet: what printing a tab gives ----

// Lines for the hand at the machine, and a line for each sample where the rotor's places are known.
const sheetBlanks = ['Date', 'Operator', 'Start time', 'End time', 'Temperature (°C)'];
// Where the rotor's tubes give no number of places and none is typed for its load.
const sheetSampleLines = 12;

// The rotor's places, from its tubes or as typed for its load, else the sheet's own count of lines.
function sheetPlaces() {
    return core.ask('sheet.places', loadFields()).places ?? sheetSampleLines;
}

// A copy of a part of the page for paper: its texts as shown, without its controls.
function paperCopy(node) {
    const copy = node.cloneNode(true);
    for (const part of copy.querySelectorAll('button, input, select, details, [hidden], .visually-hidden')) part.remove();
    for (const part of copy.querySelectorAll('[id]')) part.removeAttribute('id');
    for (const part of copy.querySelectorAll('[tabindex], [role=region]')) part.removeAttribute('tabindex'), part.removeAttribute('role');
    copy.removeAttribute('id');
    return copy;
}

function fillRunSheet() {
    const sheet = $('#run-sheet');
    const panel = currentPanel();
    const parts = [element('h1', {}, 'Rotaglen run sheet')];
    const aboutRotor = aboutChosenRotor(panel);
    if (aboutRotor) {
        parts.push(element('h2', {}, `Rotor: ${rotorBox.value}`));
        parts.push(paperCopy($('#rotor-texts')));
        const limits = $('#rotor-limits').textContent;
        if (limits) parts.push(element('p', { class: 'note' }, limits));
    }
    const run = element('section', { class: 'sheet-run' }, element('h2', {}, panel.id === 'panel-compare' ? 'The comparison' : 'The run'));
    const result = $('.result', panel);
    if (result && result.textContent.trim() !== '') run.append(paperCopy(result));
    else run.append(element('p', {}, 'No run planned yet: nothing was given on this tab.'));
    for (const chart of $$('.chart', panel)) if (!chart.hidden) run.append(paperCopy(chart));
    parts.push(run);
    if (panel.id === 'panel-convert' && !$('.load-picture', load).hidden)
        parts.push(element('section', { class: 'sheet-load' }, element('h2', {}, 'Balanced load'), paperCopy($('.load-result', load)), paperCopy($('.load-picture', load))));
    const blanks = element('dl', { class: 'sheet-blanks' });
    for (const caption of sheetBlanks) blanks.append(element('div', {}, element('dt', {}, caption), element('dd', {})));
    parts.push(blanks);
    if (aboutRotor) {
        const rows = [];
        for (let place = 1; place <= sheetPlaces(); ++place)
            rows.push(element('tr', {}, element('td', {}, String(place)), element('td'), element('td')));
        parts.push(element('table', { class: 'sheet-samples' },
            element('thead', {}, element('tr', {}, element('th', {}, 'Place'), element('th', {}, 'Sample'), element('th', {}, 'Note'))),
            element('tbody', {}, ...rows)));
    }
    sheet.replaceChildren(...parts);
}

window.addEventListener('beforeprint', fillRunSheet);
// A page printed by a program, which lays it out for print without the print command.
window.matchMedia('print').addEventListener('change', (event) => event.matches && fillRunSheet());

// ---- start ----

// The catalogue first, so that the page answers as soon as its core has started; the lab's own
// rotors join it once the browser's storage has given them.
async function start() {
    core = await loadCore('rotaglen.wasm');
    performance.mark('rotaglen-core-started');
    forms = buildForms(core.ask('forms'));
    headSteps();
    showSteps([]);
    fillMakers();
    fillRotors({ rotorsChanged: true });
    document.body.dataset.ready = 'true';
    performance.mark('rotaglen-ready');
    status.textContent = '';
    if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});
    let stored = { entries: [] };
    try {
        stored = await readMyRotors();
    } catch {
        status.textContent = 'This browser keeps no data for this page, so rotors of your own cannot be kept.';
    }
    if (stored.unreadable) {
        unreadableStore = stored.unreadable;
        status.textContent = `The rotors kept in this browser cannot be read (${unreadableStore.why}): they are left as they are, ` +
            'and no rotor can be added, changed or removed here. Download them to see what they hold; once this site\'s data is ' +
            'cleared in the browser, the page keeps rotors again.';
        const exportButton = $('#own-stored-export');
        exportButton.hidden = false;
        exportButton.addEventListener('click', () =>
            download('rotaglen-stored-rotors.json', storedAsJson(unreadableStore.value), 'application/json'));
    }
    if (stored.entries.length) {
        const answer = core.ask('own.set', {}, { rotors: stored.entries.map(entryForCore) });
        myRotors = answer.rotors;
        keptAside = answer.leftOut.map((at) => stored.entries[at]);
        fillMakers();
        fillRotors({ rotorsChanged: true });
        if (keptAside.length) {
            const more = keptAside.length - answer.refused.length;
            status.textContent = `Rotors kept in this browser that cannot be used are left out, and kept as they are: ${answer.refused.join('; ')}` +
                (more > 0 ? `; ${more} more are left out as well` : '');
        }
    }
    renderOwnList();
    document.body.dataset.own = 'loaded';
    // The register after the lab's rotors: a serial of one of them is read once its model is known.
    rotorLog = startRotorLog({ core, forms, valuesOf, boxOf, element, showProblems, clearProblems, download, csvOf, suggestRotors, announce: (text) => (announcer.textContent = text) });
    await rotorLog.load();
    document.body.dataset.log = 'loaded';
}

start().catch((error) => {
    status.textContent = `The planner could not start in this browser: ${error.message}`;
});
