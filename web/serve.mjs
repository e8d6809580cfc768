// Serves the site folder as any static web server would, for trying the page (./dev web) and for
// its tests: the folder's own files only, each with its type, nothing above the folder.
import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm',
    '.svg': 'image/svg+xml',
    '.webmanifest': 'application/manifest+json',
};

export function serve(folder, port, host = '127.0.0.1') {
    const root = normalize(folder);
    const server = createServer((request, response) => {
        let path;
        try {
            path = decodeURIComponent(new URL(request.url, 'http://page').pathname);
        } catch {
            response.writeHead(400).end();
            return;
        }
        if (path.endsWith('/')) path += 'index.html';
        const file = normalize(join(root, path));
        let found = false;
        try {
            found = (file === root || file.startsWith(root + sep)) && statSync(file).isFile();
        } catch {
            found = false;
        }
        if (!found || (request.method !== 'GET' && request.method !== 'HEAD')) {
            response.writeHead(found ? 405 : 404, { 'content-type': 'text/plain' }).end(found ? 'GET only' : 'not found');
            return;
        }
        response.writeHead(200, { 'content-type': TYPES[extname(file)] ?? 'application/octet-stream', 'cache-control': 'no-cache' });
        if (request.method === 'HEAD') response.end();
        else createReadStream(file).pipe(response);
    });
    return new Promise((resolve) => server.listen(port, host, () => resolve(server)));
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
    const [folder, port = '8080'] = process.argv.slice(2);
    const server = await serve(folder, Number(port));
    console.log(`web: serving ${folder} on http://127.0.0.1:${server.address().port}/ (Ctrl+C stops it)`);
}
