// Keeps one build of the game for offline play. Assembly writes BUILD below: its version (a digest
// of every file of the build) and each file with its subresource-integrity digest, so the cache
// holds exactly that build's bytes and a new build is a new cache.
'use strict';

const BUILD = {"version": "unassembled", "files": []};

const CACHE = `stockroom-${BUILD.version}`;
const scope = new URL(self.registration.scope);
const INDEX = new URL('index.html', scope).href;

self.addEventListener('install', event => {
    event.waitUntil((async () => {
        const cache = await caches.open(CACHE);
        // no-cache: revalidate, so a copy the browser kept from an older build is never taken for
        // this one's; the integrity digest refuses a damaged transfer, leaving the old build in place.
        await cache.addAll(BUILD.files.map(({ path, integrity }) =>
            new Request(new URL(path, scope).href, { cache: 'no-cache', integrity })));
        await self.skipWaiting();
    })());
});

self.addEventListener('activate', event => {
    event.waitUntil((async () => {
        for (const name of await caches.keys()) {
            if (name.startsWith('stockroom-') && name !== CACHE) {
                await caches.delete(name);
            }
        }
        await self.clients.claim();
    })());
});

self.addEventListener('fetch', event => {
    const request = event.request;
    if (request.method !== 'GET') {
        return;
    }
    const url = new URL(request.url);
    if (url.origin !== scope.origin || !url.href.startsWith(scope.href)) {
        return;
    }
    // The page is the same whatever its query says (?seed=7 is the game's business).
    const page = url.pathname === scope.pathname || url.href.split('?')[0] === INDEX;
    event.respondWith((async () => {
        const cache = await caches.open(CACHE);
        // The host's Vary (Accept-Encoding) says nothing about bytes the cache holds already decoded.
        const kept = await cache.match(page ? INDEX : request, { ignoreVary: true });
        return kept || fetch(request);
    })());
});
