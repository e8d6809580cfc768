// The RCF along the tube drawn as SVG from the core's chart: the planner's own lines, axes, ticks,
// labels and colours, as the desktop window draws them. Only positions on the drawing are worked
// out here; every figure and word shown is the core's.
const SVG = 'http://www.w3.org/2000/svg';
const LEFT = 60;
const RIGHT = 382;
const TOP = 24;
const BOTTOM = 196;
const LEGEND = 244;
const WIDTH = 400;

function shape(tag, attributes, text) {
    const node = document.createElementNS(SVG, tag);
    for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, String(value));
    if (text !== undefined) node.textContent = text;
    return node;
}

// Where a figure on an axis stands on the drawing, from one end of the axis to the other.
function place(axis, value, from, to) {
    const span = axis.to - axis.from || 1;
    return from + ((value - axis.from) / span) * (to - from);
}

export function drawCurve(svg, chart) {
    const x = (mm) => place(chart.radiusAxis, mm, LEFT, RIGHT);
    const y = (rcf) => place(chart.rcfAxis, rcf, BOTTOM, TOP);
    const parts = [];
    for (const tick of chart.radiusAxis.ticks) {
        parts.push(shape('line', { class: 'grid', x1: x(tick.at), y1: TOP, x2: x(tick.at), y2: BOTTOM }));
        parts.push(shape('text', { class: 'tick', 'data-axis': 'radius', x: x(tick.at), y: BOTTOM + 14, 'text-anchor': 'middle' }, tick.text));
    }
    for (const tick of chart.rcfAxis.ticks) {
        parts.push(shape('line', { class: 'grid', x1: LEFT, y1: y(tick.at), x2: RIGHT, y2: y(tick.at) }));
        parts.push(shape('text', { class: 'tick', 'data-axis': 'rcf', x: LEFT - 4, y: y(tick.at) + 4, 'text-anchor': 'end' }, tick.text));
    }
    parts.push(shape('line', { class: 'axis', x1: LEFT, y1: BOTTOM, x2: RIGHT, y2: BOTTOM }));
    parts.push(shape('line', { class: 'axis', x1: LEFT, y1: TOP, x2: LEFT, y2: BOTTOM }));
    parts.push(shape('text', { class: 'title', x: (LEFT + RIGHT) / 2, y: BOTTOM + 28, 'text-anchor': 'middle' }, 'radius (mm)'));
    parts.push(shape('text', { class: 'title', x: 12, y: (TOP + BOTTOM) / 2, 'text-anchor': 'middle', transform: `rotate(-90 12 ${(TOP + BOTTOM) / 2})` }, 'RCF (x g)'));
    if (chart.note) parts.push(shape('text', { class: 'note', x: (LEFT + RIGHT) / 2, y: TOP - 10, 'text-anchor': 'middle' }, chart.note));
    let legendX = LEFT;
    let legendY = LEGEND;
    for (const series of chart.series) {
        const colour = { 'data-key': series.key, class: `line line-${series.key}` };
        if (series.points.length > 0) {
            parts.push(shape('polyline', {
                ...colour,
                fill: 'none',
                points: series.points.map(([mm, rcf]) => `${x(mm)},${y(rcf)}`).join(' '),
                'data-figures': JSON.stringify(series.points),
            }));
            const at = series.points[series.labelledPoint];
            if (series.label && at) {
                // Right of its point, or left of it near the right edge, where it would be cut off.
                const nearEdge = x(at[0]) > RIGHT - 50;
                parts.push(shape('text', {
                    class: `label label-${series.key}`,
                    'data-key': series.key,
                    x: x(at[0]) + (nearEdge ? -4 : 4),
                    y: y(at[1]) + (series.labelledPoint === 2 ? 10 : -4),
                    'text-anchor': nearEdge ? 'end' : 'start',
                }, series.label));
            }
        }
        if (series.name) {
            // About 7 units a letter at the legend's size: a name that would not fit starts a row.
            const width = 30 + series.name.length * 7;
            if (legendX > LEFT && legendX + width > WIDTH) (legendX = LEFT), (legendY += 16);
            parts.push(shape('line', { ...colour, class: `${colour.class} swatch`, x1: legendX, y1: legendY - 4, x2: legendX + 16, y2: legendY - 4 }));
            parts.push(shape('text', { class: 'legend', 'data-key': series.key, x: legendX + 20, y: legendY }, series.name));
            legendX += width;
        }
    }
    // Each line's colour is the core's for the page's light or dark background.
    for (const [scheme, colours] of Object.entries(chart.colours)) {
        for (const [key, colour] of Object.entries(colours)) svg.style.setProperty(`--${key}-${scheme}`, colour);
    }
    svg.replaceChildren(...parts);
}
