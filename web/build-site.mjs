// Writes the page's site folder: the page's script bundled and minified by esbuild, its style
// sheet, the module, the manifest and icon, and a service worker that keeps exactly these files
// for use offline, under a cache name that changes whenever one of them does.
import { createHash } from 'node:crypto';
import { copyFileSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { parseArgs } from 'node:util';

const { values: args } = parseArgs({
    options: { page: { type: 'string' }, module: { type: 'string' }, out: { type: 'string' }, esbuild: { type: 'string' } },
});
const esbuild = createRequire(import.meta.url)(args.esbuild);

rmSync(args.out, { recursive: true, force: true });
mkdirSync(args.out, { recursive: true });
await esbuild.build({
    entryPoints: [join(args.page, 'main.js'), join(args.page, 'style.css')],
    bundle: true,
    minify: true,
    format: 'esm',
    target: ['es2022'],
    outdir: args.out,
    entryNames: '[name]',
    logLevel: 'warning',
    // V8's compile hint: every function of the script compiled as it loads, not on its first call,
    // where the first answer would wait for its drawing and table code to be compiled.
    banner: { js: '//# allFunctionsCalledOnLoad' },
});
for (const file of ['index.html', 'manifest.webmanifest', 'icon.svg'])
    copyFileSync(join(args.page, file), join(args.out, file));
copyFileSync(args.module, join(args.out, 'rotaglen.wasm'));

// "./" stands for index.html, the address people open.
const files = readdirSync(args.out).sort();
const hash = createHash('sha256');
for (const file of files) hash.update(file).update(readFileSync(join(args.out, file)));
const worker = readFileSync(join(args.page, 'sw.js'), 'utf8')
    .replace('__CACHE__', `rotaglen-${hash.digest('hex').slice(0, 16)}`)
    .replace('__FILES__', JSON.stringify(['./', ...files]));
writeFileSync(join(args.out, 'sw.js'), worker);
