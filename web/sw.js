// The page's files for a start with no network: every file of one build in a
// cache named after that build. A new build's worker fills its own cache while
// the old one still serves any open page, takes over once no page of the old
// build is open (the next visit) and only then drops the old cache, so a page
// never gets files of two builds.
'use strict';
const BUILD = '@BUILD@';
const CACHE = 'copters-' + BUILD;
const FILES = [@FILES@];

self.addEventListener('install', (event) => {
  // 'reload' skips the browser's HTTP cache, which may still hold the old build's files.
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith('copters-') && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // Every address of the page (a shared replay's link too) is the cached page.
  const key = request.mode === 'navigate' ? 'index.html' : request;
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(key, { ignoreSearch: true }))
      .then((hit) => hit || fetch(request)));
});
