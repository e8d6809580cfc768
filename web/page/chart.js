// The RCF along the tube drawn as SVG from the core's figures: the line from R min to R max at the
// chosen speed, R av and the chosen radius marked, and the rotor's maximum RCF as a dashed line.
// Only positions on the drawing are worked out here; every figure shown is the core's text.
const SVG = 'http://www.w3.org/2000/svg';
const LEFT = 40;
const RIGHT = 390;
const TOP = 14;
const BOTTOM = 190;

function shape(tag, attributes, text) {
    const node = document.createElementNS(SVG, tag);
    for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, String(value));
    if (text !== undefined) node.textContent = text;
    return node;
}

export function drawCurve(svg, curve) {
    const span = curve.toMm - curve.fromMm || 1;
    const top = Math.max(curve.toRcfG, curve.maxRcfG) * 1.08 || 1;
    const x = (mm) => LEFT + ((mm - curve.fromMm) / span) * (RIGHT - LEFT);
    const y = (rcf) => BOTTOM - (rcf / top) * (BOTTOM - TOP);
    const parts = [
        shape('line', { class: 'axis', x1: LEFT, y1: BOTTOM, x2: RIGHT, y2: BOTTOM }),
        shape('line', { class: 'axis', x1: LEFT, y1: TOP, x2: LEFT, y2: BOTTOM }),
        shape('line', { class: 'limit', x1: LEFT, y1: y(curve.maxRcfG), x2: RIGHT, y2: y(curve.maxRcfG) }),
        shape('text', { class: 'label', x: RIGHT, y: y(curve.maxRcfG) - 4, 'text-anchor': 'end' }, curve.maxText),
        shape('line', { class: 'curve', x1: x(curve.fromMm), y1: y(curve.fromRcfG), x2: x(curve.toMm), y2: y(curve.toRcfG) }),
        shape('text', { class: 'label', x: LEFT, y: BOTTOM + 16 }, curve.fromText),
        shape('text', { class: 'label', x: RIGHT, y: BOTTOM + 16, 'text-anchor': 'end' }, curve.toText),
    ];
    if (curve.rAvMm !== undefined) {
        parts.push(shape('line', { class: 'marker', x1: x(curve.rAvMm), y1: TOP, x2: x(curve.rAvMm), y2: BOTTOM }));
        parts.push(shape('text', { class: 'label', x: x(curve.rAvMm) + 3, y: TOP + 10 }, 'R av'));
    }
    parts.push(shape('circle', { class: 'chosen', cx: x(curve.chosenMm), cy: y(curve.chosenRcfG), r: 5 }));
    svg.replaceChildren(...parts);
}
