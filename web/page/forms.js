// The page's forms, built from the core's description of them when the page starts: each box's
// name, caption, kind, unit, hint and starting text are the core's, and each box's text is sent
// under the name the core reads it by. The page names no box itself.

// A form's place on the page is a container naming it (data-form="convert"); its boxes carry their
// names in data-field, or in the attribute the container gives (data-named-by="load-field"), so
// that a form inside another's panel is not read as the other's.
function namingOf(container) {
    const attribute = `data-${container.dataset.namedBy ?? 'field'}`;
    const key = attribute.slice(5).replace(/-(.)/g, (_, letter) => letter.toUpperCase());
    return { attribute, key };
}

function controlOf(form, box) {
    if (box.kind === 'choice' || box.kind === 'choices') {
        const select = document.createElement('select');
        // Several choices before the options go in: a box of one chooses its first as it gets it.
        if (box.kind === 'choices') {
            select.multiple = true;
            select.size = box.rows;
        }
        for (const choice of box.choices) select.append(new Option(choice.label, choice.value));
        // The makers' names join the choices once the core has given them.
        if (box.choicesFrom === 'makers') select.dataset.makerNames = '';
        return select;
    }
    const input = document.createElement('input');
    if (box.kind === 'number') input.setAttribute('inputmode', 'decimal');
    if (box.kind === 'whole') input.setAttribute('inputmode', 'numeric');
    if (box.kind === 'rotor') {
        input.setAttribute('list', `${form.name}-${box.name}-names`);
        input.dataset.rotorNames = '';
    }
    input.setAttribute('autocomplete', 'off');
    if (box.kind === 'rotor') input.setAttribute('spellcheck', 'false');
    if (box.hint) input.placeholder = box.hint;
    // As the box's own starting text, which resetting the form puts back.
    if (box.initial) input.setAttribute('value', box.initial);
    return input;
}

// One box: its caption tied to it by the label around both, the words under it, and where it is
// shown only with another box's value, hidden while that box holds another.
function fieldOf(form, box, naming) {
    const control = controlOf(form, box);
    control.setAttribute(naming.attribute, box.name);
    if (box.required) control.setAttribute('aria-required', 'true');
    if (box.accessKey) control.accessKey = box.accessKey;
    if (box.hintFromRotorNote) control.dataset.hintFrom = box.hintFromRotorNote;
    const caption = box.unit ? `${box.label} (${box.unit})` : box.label;
    const field = document.createElement('div');
    field.className = 'field';
    const label = document.createElement('label');
    const span = document.createElement('span');
    span.textContent = caption;
    label.append(span, control);
    field.append(label);
    if (box.note) {
        const note = document.createElement('small');
        note.className = 'note';
        note.textContent = box.note;
        field.append(note);
    }
    if (box.shownWith) {
        field.dataset.shownWith = `${box.shownWith.box}=${box.shownWith.value}`;
        const other = form.boxes.find((each) => each.name === box.shownWith.box);
        field.hidden = (other.initial ?? other.choices?.[0]?.value ?? '') !== box.shownWith.value;
    }
    if (box.hiddenByAnswer) {
        field.dataset.hiddenByAnswer = box.hiddenByAnswer;
        field.hidden = true;
    }
    const parts = [field];
    if (box.kind === 'rotor') {
        const names = document.createElement('datalist');
        names.id = `${form.name}-${box.name}-names`;
        parts.push(names);
    }
    return parts;
}

// Every form the core describes, built into its container; the forms by name, each with its
// container and how its boxes are named.
export function buildForms({ forms }) {
    const built = new Map();
    for (const form of forms) {
        const container = document.querySelector(`[data-form="${form.name}"]`);
        if (!container) throw new Error(`the page has no place for the ${form.name} form`);
        const naming = namingOf(container);
        container.replaceChildren(...form.boxes.flatMap((box) => fieldOf(form, box, naming)));
        built.set(form.name, { ...form, container, naming });
    }
    return built;
}

// The texts of a form's boxes by their names; a box of several choices as "a,b", as the core and
// rotaglen-cli take them.
export function valuesOf(form) {
    const values = {};
    for (const box of form.container.querySelectorAll(`[${form.naming.attribute}]`)) {
        const name = box.dataset[form.naming.key];
        values[name] = box.multiple ? [...box.selectedOptions].map((option) => option.value).join(',') : box.value;
    }
    return values;
}

// The box of a form of that name.
export function boxOf(form, name) {
    return [...form.container.querySelectorAll(`[${form.naming.attribute}]`)].find((box) => box.dataset[form.naming.key] === name) ?? null;
}

// The name of the box an element is, in its form; none for an element that is no box of it.
export function nameOf(form, element) {
    return form.container.contains(element) ? element.dataset?.[form.naming.key] : undefined;
}
