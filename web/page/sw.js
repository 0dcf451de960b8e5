// Offline play: every file of the build is kept in a cache named after the build, so the
// game starts without a network after the first visit. A new build changes this file (its
// version below), so the browser installs it, fetches the new files and drops the old cache.
'use strict';

const VERSION = '@HAMLET_BUILD_VERSION@';
const CACHE = 'hamlet-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const build = await (await fetch('build.json', { cache: 'no-store' })).json();
    const cache = await caches.open(CACHE);
    await cache.addAll(['./', 'build.json', ...Object.keys(build.files)]);
    await self.skipWaiting();
  })());
  // Where the browser can route requests itself, the page and its files come straight from
  // the cache, without starting this worker: a start saves the worker's own start. An address
  // with parameters (?autoplay) still comes through the worker below, which ignores them.
  if (event.addRoutes) {
    event.addRoutes([{
      condition: { urlPattern: new URLPattern({ pathname: new URL(self.registration.scope).pathname + '*',
                                                search: '' }) },
      source: { cacheName: CACHE },
    }]).catch((error) => console.warn('hamlet: files through the worker: ' + error.message));
  }
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('hamlet-') && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// The cache first (the files of one build belong together), the network for the rest.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const url = new URL(request.url);
    // The page's own address, whatever its parameters, is the cached index.
    const key = request.mode === 'navigate' ? './' : url.pathname.endsWith('/') ? './' : request;
    const hit = await cache.match(key, { ignoreSearch: true });
    if (hit) return hit;
    return fetch(request);
  })());
});
