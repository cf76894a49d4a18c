// The page's offline copy: on the first visit this worker caches the page's few files, and from
// then on serves them from that cache, network or not. The cache is named after this build, so a
// new build's worker fills a cache of its own and, once it takes over, drops the old one.
// (The build writes the name and the list of files in below.)
const cacheName = 'vemla-@VEMLA_BUILD_ID@';
const files = [@VEMLA_SITE_FILES@];

self.addEventListener('install', (event) => {
  // Past the browser's HTTP cache, so that no file of an older build slips in.
  event.waitUntil(caches.open(cacheName).then(
      (cache) => cache.addAll(files.map((file) => new Request(file, {cache: 'reload'})))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(names
      .filter((name) => name.startsWith('vemla-') && name !== cacheName)
      .map((name) => caches.delete(name)))));
});

// The page asks a waiting worker to take over once it has all its own files.
self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(cacheName)
      .then((cache) => cache.match(request, {ignoreSearch: true}))
      .then((cached) => cached || fetch(request)));
});
