// The page's service worker: it keeps the app shell (the page, the program's script with its
// module, the manifest and the icon) in a cache, so that the page opens with the network gone.
// Network first: a page served anew is seen at once; the cache answers when the network fails.
const cacheName = 'papercrowd';
const shell = ['./', 'papercrowd.js', 'manifest.webmanifest', 'icon.svg'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(shell))
                      .then(() => self.skipWaiting()));
});

// The pages already open are served from now on, not only those opened later.
self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith(fetch(request).then((response) => {
    if (response.ok && shell.some((name) => new URL(name, location.href).pathname === new URL(request.url).pathname)) {
      const copy = response.clone();
      caches.open(cacheName).then((cache) => cache.put(request, copy));
    }
    return response;
  }).catch(() => caches.match(request, {ignoreSearch: true}).then((cached) =>
      // A share link or index.html, opened offline, is the page.
      cached || (request.mode === 'navigate' ? caches.match('./') : Response.error()))));
});
