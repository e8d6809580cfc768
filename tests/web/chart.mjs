// The page's chart of the RCF along the tube is the planner's own: for a table of conversions, the
// lines, their figures, labels and legend words, the axes' ticks and the note the page draws equal
// what the planner's chart lines give (written by a native program beside the page), and each
// label and tick stands where its figure puts it on the drawing.
import { check, checkEqual, chooseRotor, chooseTab, finish, openPage, plannerChart, startBrowser } from './harness.mjs';

// [what, rotor, the boxes as typed (radius first), the native program's arguments after the rotor].
const cases = [
    ['a run at R max', 'SW 41Ti', [['rpm', '30000']], ['--rpm', '30000']],
    ['R av, where the chosen label moves down', 'SS-34', [['radius', 'av'], ['rcf', '10000']], ['--rcf', '10000', '--radius', 'av']],
    ['R min', 'Type 70Ti', [['radius', 'min'], ['rpm', '45000']], ['--rpm', '45000', '--radius', 'min']],
    ['a limit far above the scale', 'SW 41Ti', [['rcf', '500']], ['--rcf', '500']],
    ['no R min: from the axis', 'H-400', [['rcf', '1000']], ['--rcf', '1000']],
];

// Numbers through the module and the native program are the same doubles but for the last digit
// the two C libraries may round differently.
function sameFigures(a, b) {
    if (Array.isArray(a) && Array.isArray(b)) return a.length === b.length && a.every((each, i) => sameFigures(each, b[i]));
    if (typeof a === 'number' && typeof b === 'number') return Math.abs(a - b) <= 1e-9 * Math.max(1, Math.abs(b));
    return a === b;
}

const browser = await startBrowser();
const page = await openPage(browser);
await chooseTab(page, 'Convert');
for (const [what, rotor, boxes, args] of cases) {
    await chooseRotor(page, rotor);
    await page.fill('#panel-convert [data-field=rpm]', '');
    await page.fill('#panel-convert [data-field=rcf]', '');
    // R max unless the case says otherwise: the radius box keeps the last case's choice.
    await page.selectOption('#panel-convert [data-field=radius]', 'max');
    for (const [field, value] of boxes) {
        const box = `#panel-convert [data-field=${field}]`;
        if (field === 'radius') await page.selectOption(box, value);
        else await page.fill(box, value);
    }
    const expected = plannerChart(rotor, ...args);
    // The chart of this case, not the last one's.
    await page.waitForFunction((summary) => {
        const figure = document.querySelector('#panel-convert .chart');
        return !figure.hidden && figure.querySelector('figcaption').textContent === summary;
    }, expected.summary).catch(() => check(false, `${what}: the page draws the chart the planner gives`, expected.summary));
    const drawn = await page.$eval('#panel-convert .chart', (figure) => {
        const svg = figure.querySelector('svg');
        const xy = (text) => text.trim().split(' ').map((pair) => pair.split(',').map(Number));
        const [, , width, height] = svg.getAttribute('viewBox').split(' ').map(Number);
        return {
            width,
            height,
            summary: figure.querySelector('figcaption').textContent,
            note: svg.querySelector('.note')?.textContent ?? '',
            ticks: Object.fromEntries(['radius', 'rcf'].map((axis) => [axis,
                [...svg.querySelectorAll(`.tick[data-axis=${axis}]`)].map((tick) => [tick.textContent, Number(tick.getAttribute(axis === 'radius' ? 'x' : 'y'))])])),
            lines: [...svg.querySelectorAll('polyline[data-key]')].map((line) => ({
                key: line.dataset.key,
                figures: JSON.parse(line.dataset.figures),
                at: xy(line.getAttribute('points')),
                stroke: getComputedStyle(line).stroke,
            })),
            labels: [...svg.querySelectorAll('.label[data-key]')].map((label) => ({
                key: label.dataset.key, text: label.textContent, x: Number(label.getAttribute('x')), y: Number(label.getAttribute('y')),
            })),
            legend: [...svg.querySelectorAll('.legend[data-key]')].map((name) => [name.dataset.key, name.textContent]),
        };
    });

    checkEqual(drawn.summary, expected.summary, `${what}: the chart's words for screen readers`);
    checkEqual(drawn.note, expected.note, `${what}: the note above the chart`);
    for (const axis of ['radius', 'rcf']) {
        const ticks = expected[`${axis}Axis`].ticks;
        checkEqual(drawn.ticks[axis].map(([text]) => text), ticks.map(([, text]) => text), `${what}: the ${axis} axis's ticks`);
        // Equal steps on the drawing for equal steps of figures, in the axis's direction.
        const at = drawn.ticks[axis].map(([, position]) => position);
        const steps = at.slice(1).map((position, i) => position - at[i]);
        check(steps.every((step) => Math.abs(step - steps[0]) < 1e-6 && (axis === 'radius' ? step > 0 : step < 0)),
            `${what}: the ${axis} axis's ticks stand at equal steps`, JSON.stringify(at));
    }
    const drawnSeries = expected.series.filter((series) => series.points.length > 0);
    checkEqual(drawn.lines.map((line) => line.key), drawnSeries.map((series) => series.key), `${what}: the lines drawn`);
    for (const series of drawnSeries) {
        const line = drawn.lines.find((each) => each.key === series.key);
        if (!line) continue;
        check(sameFigures(line.figures, series.points), `${what}: the ${series.key} line's figures`,
            `page: ${JSON.stringify(line.figures)}\n      planner: ${JSON.stringify(series.points)}`);
        check(line.at.every(([x, y]) => x >= 0 && x <= drawn.width && y >= 0 && y <= drawn.height),
            `${what}: the ${series.key} line lies on the drawing`, JSON.stringify(line.at));
        // A point further out stands further right; a higher RCF higher up.
        for (let i = 1; i < series.points.length; ++i) {
            const [mm, rcf] = series.points[i];
            const [mm0, rcf0] = series.points[i - 1];
            check(Math.sign(line.at[i][0] - line.at[i - 1][0]) === Math.sign(mm - mm0) &&
                Math.sign(line.at[i - 1][1] - line.at[i][1]) === Math.sign(rcf - rcf0),
                `${what}: the ${series.key} line runs as its figures do`);
        }
        const label = drawn.labels.find((each) => each.key === series.key);
        if (series.label) {
            check(label?.text === series.label, `${what}: the ${series.key} line's label`, JSON.stringify(label));
            // Beside its labelled point: just to one side of it, within a line's height of it.
            const [x, y] = line.at[series.labelledPoint];
            check(label && label.x !== x && Math.abs(label.x - x) < 10 && Math.abs(label.y - y) <= 12,
                `${what}: the ${series.key} label stands at its point`, `${JSON.stringify(label)} point ${x},${y}`);
        } else {
            check(label === undefined, `${what}: the ${series.key} line has no label`);
        }
    }
    checkEqual(drawn.legend, expected.series.filter((series) => series.name).map((series) => [series.key, series.name]),
        `${what}: the legend's words`);
    // The curve in the planner's colour for a white page.
    const rgb = expected.rcfColourOnWhite.match(/[0-9a-f]{2}/g).map((hex) => parseInt(hex, 16));
    checkEqual(drawn.lines.find((line) => line.key === 'rcf')?.stroke, `rgb(${rgb.join(', ')})`, `${what}: the curve's colour`);
}
await finish(browser);
