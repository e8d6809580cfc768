// Keeps the page's own files, so that after the first visit it opens and computes with no network.
// The build writes the file list and a cache name made from the files' contents: a new build is a
// new cache, installed whole beside the old one and taking over only once every file is in it.
const CACHE = '__CACHE__';
const FILES = __FILES__;

self.addEventListener('install', (event) => {
    event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
    event.waitUntil(
        caches
            .keys()
            .then((names) => Promise.all(names.filter((name) => name.startsWith('rotaglen-') && name !== CACHE).map((name) => caches.delete(name))))
            .then(() => self.clients.claim()),
    );
});

// The page's files from the cache first (they change only with a new build, which brings a new
// worker); anything else from the network as usual.
self.addEventListener('fetch', (event) => {
    if (event.request.method !== 'GET') return;
    event.respondWith(
        caches.open(CACHE).then((cache) =>
            cache.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request)),
        ),
    );
});
