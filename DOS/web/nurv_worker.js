// The site kept for offline use (made by nurv_add_web_site from
// DOS/web/nurv_worker.js): every file of this build is fetched once when the
// worker installs and then served from the cache first, so that a visit
// without the network starts the program as one with it does. The cache is
// named after a hash of the site's files, so a new build installs a new
// worker with a cache of its own, which takes over at once and removes the
// caches of earlier builds of this site.
'use strict';

const FILES = [@NURV_SITE_FILES@];
// Caches of other sites on the same origin (other folders) are left alone.
const PREFIX = `nurv:${self.registration.scope}:`;
const CACHE = PREFIX + '@NURV_SITE_HASH@';

self.addEventListener('install', event => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // From the server, not from the browser's own cache of an older build.
    await cache.addAll(FILES.map(file => new Request(file, { cache: 'reload' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', event => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // Any page of the site is the program's page.
    const cached = await cache.match(request.mode === 'navigate' ? 'index.html' : request, { ignoreSearch: true });
    return cached || fetch(request);
  })());
});
