// The planner's core, compiled to WebAssembly: every figure, refusal and text the page shows comes
// from it. A question goes in as JSON (its name and the boxes' texts), the answer comes back as JSON.

// The module needs only a way to write to a file; it never does, so each call says "not supported".
const ENOSYS = 52;
const wasi = { fd_close: () => ENOSYS, fd_seek: () => ENOSYS, fd_write: () => ENOSYS };

// The module as compiled by the page's head (window.rotaglenModule), where it could be; else
// fetched and compiled here.
async function instantiate(url, imports) {
    const compiled = await window.rotaglenModule;
    if (compiled) return WebAssembly.instantiate(compiled, imports);
    const response = fetch(url);
    const { instance } = WebAssembly.instantiateStreaming
        ? await WebAssembly.instantiateStreaming(response, imports)
        : await WebAssembly.instantiate(await (await response).arrayBuffer(), imports);
    return instance;
}

export async function loadCore(url) {
    const instance = await instantiate(url, { wasi_snapshot_preview1: wasi });
    const x = instance.exports;
    x._initialize();
    const encoder = new TextEncoder();
    const decoder = new TextDecoder();
    return {
        ask(question, fields = {}, extra = {}) {
            const request = encoder.encode(JSON.stringify({ question, fields, ...extra }));
            const at = x.rotaglen_request(request.length);
            new Uint8Array(x.memory.buffer, at, request.length).set(request);
            const answer = x.rotaglen_answer();
            return JSON.parse(decoder.decode(new Uint8Array(x.memory.buffer, answer, x.rotaglen_answer_length())));
        },
    };
}
