// The lab's own rotors in the browser's IndexedDB: one record holding the list, so that a change is
// written whole or not at all, as the desktop's store writes its file.
//
// The record is data from outside the page: another version of the page, an extension or a user in
// the browser's tools can have written anything there. What the page cannot read is kept as it is:
// an entry of the list the core refuses is written back as it was stored, beside the rotors in use,
// and a record that is not a list at all is never written over, so that nothing a user kept is lost
// to a page that could not read it.
const DB = 'rotaglen';
const STORE = 'own-rotors';
const KEY = 'rotors';

function open() {
    return new Promise((resolve, reject) => {
        const request = indexedDB.open(DB, 1);
        request.onupgradeneeded = () => request.result.createObjectStore(STORE);
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
    });
}

// What a record that is no list is, for the user: "an object", "a text", "a number".
function kindOf(value) {
    if (value === null) return 'nothing (null)';
    if (typeof value === 'string') return 'a text';
    if (typeof value === 'number' || typeof value === 'bigint') return 'a number';
    if (typeof value === 'boolean') return 'true or false';
    if (value instanceof Blob) return 'a file';
    return 'an object';
}

// Why the record cannot be read as the page's list, or nothing when it can: no record yet is no
// rotors yet.
function problemOf(value) {
    if (value === undefined || Array.isArray(value)) return null;
    return `it holds ${kindOf(value)}, not a list of rotors`;
}

// The record as the page found it: `entries`, each for the core to check, or `unreadable` (why, and
// the value, for the user to download) with no entries.
export async function readMyRotors() {
    const db = await open();
    return new Promise((resolve, reject) => {
        const request = db.transaction(STORE).objectStore(STORE).get(KEY);
        request.onsuccess = () => {
            const value = request.result;
            const why = problemOf(value);
            resolve(why ? { entries: [], unreadable: { why, value } } : { entries: value ?? [] });
        };
        request.onerror = () => reject(request.error);
    });
}

// The list written whole, in one transaction that first looks at the record again: a record that is
// no list (written since the page read it, by another tab or by hand) is left as it is, and the
// write refused with why.
export async function writeMyRotors(entries) {
    const db = await open();
    return new Promise((resolve, reject) => {
        const transaction = db.transaction(STORE, 'readwrite');
        const store = transaction.objectStore(STORE);
        let refusal = null;
        const current = store.get(KEY);
        current.onsuccess = () => {
            const why = problemOf(current.result);
            if (why) {
                refusal = new Error(`the rotors kept in this browser cannot be read (${why})`);
                transaction.abort();
            } else store.put(entries, KEY);
        };
        transaction.oncomplete = () => resolve();
        transaction.onerror = () => reject(refusal ?? transaction.error);
        transaction.onabort = () => reject(refusal ?? transaction.error);
    });
}

// An entry as the core is given it: an object's texts as they are, anything else in a field as
// null, which the core refuses as no text. The entry itself is kept untouched; this copy only goes
// to the core, and holds nothing JSON cannot write (a number too large for JSON, an object that
// holds itself).
export function entryForCore(entry) {
    if (entry === null || typeof entry !== 'object' || Array.isArray(entry)) return null;
    return Object.fromEntries(Object.entries(entry).map(([key, value]) => [key, typeof value === 'string' ? value : null]));
}

// Whatever the record holds, as JSON text for the user to download and look at: numbers too large
// for JSON as their digits, maps and sets as lists, a part met again inside itself named so.
export function storedAsJson(value) {
    // The parts being written, from the record down to the one now written, each as it is written.
    const within = [];
    return JSON.stringify(value, function (key, part) {
        if (typeof part === 'bigint') return part.toString();
        if (part === null || typeof part !== 'object') return part;
        while (within.length && within[within.length - 1].shown !== this) within.pop();
        if (within.some((each) => each.part === part)) return '(this part again, inside itself)';
        let shown = part;
        if (part instanceof Map) shown = [...part.entries()];
        else if (part instanceof Set) shown = [...part.values()];
        else if (part instanceof Blob) shown = `(a file of ${part.size} bytes)`;
        within.push({ part, shown });
        return shown;
    }, 2);
}

// The rotor register and run log, kept beside the rotors in the same store: one list of entries,
// only ever added to. As with the rotors, the list is data from outside the page, and what the
// page cannot read in it is kept as it is.
const LOG_KEY = 'rotor-log';

function logProblemOf(value) {
    if (value === undefined || Array.isArray(value)) return null;
    return `it holds ${kindOf(value)}, not a list of entries`;
}

// The list as the page found it: `entries`, each for the core to check, or `unreadable` (why, and
// the value, for the user to download) with no entries.
export async function readRotorLog() {
    const db = await open();
    return new Promise((resolve, reject) => {
        const request = db.transaction(STORE).objectStore(STORE).get(LOG_KEY);
        request.onsuccess = () => {
            const value = request.result;
            const why = logProblemOf(value);
            resolve(why ? { entries: [], unreadable: { why, value } } : { entries: value ?? [] });
        };
        request.onerror = () => reject(request.error);
    });
}

// New entries added after those the list holds, in one transaction that reads the list again
// first: the entries it holds are written back as they are, never from the page's copy, so that an
// entry the page could not read is kept in its place. A list that is no list, or one that has
// grown since the page read it (`known` entries: another tab has added to it), is left as it is and
// the write refused with why.
export async function appendRotorLog(known, added) {
    const db = await open();
    return new Promise((resolve, reject) => {
        const transaction = db.transaction(STORE, 'readwrite');
        const store = transaction.objectStore(STORE);
        let refusal = null;
        const current = store.get(LOG_KEY);
        current.onsuccess = () => {
            const why = logProblemOf(current.result);
            const held = current.result ?? [];
            if (why) refusal = new Error(`the rotor log kept in this browser cannot be read (${why})`);
            else if (held.length !== known)
                refusal = new Error('the rotor log was added to in another tab or window since this page read it; reload the page');
            if (refusal) transaction.abort();
            else store.put([...held, ...added], LOG_KEY);
        };
        transaction.oncomplete = () => resolve();
        transaction.onerror = () => reject(refusal ?? transaction.error);
        transaction.onabort = () => reject(refusal ?? transaction.error);
    });
}
