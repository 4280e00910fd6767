// Served over http (not opened from disk, where a page may fetch nothing), the page is
// installable: a manifest, and a service worker (sw.js) that keeps the app shell for a visit with
// the network gone. The worker is asked for once the program runs, so that its copy of the shell
// does not share the line with the first download.
function installable() {
  if (location.protocol === 'file:' || !('serviceWorker' in navigator)) return;
  var manifest = document.createElement('link');
  manifest.rel = 'manifest';
  manifest.href = 'manifest.webmanifest';
  document.head.appendChild(manifest);
  navigator.serviceWorker.register('sw.js').catch(function () {});
}
