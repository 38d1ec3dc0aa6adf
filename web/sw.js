// The service worker: keeps the site's files so the game starts without a network, one cache
// per version of the site. scripts/web-site.py writes the version and every file's SHA-256
// below. A new version is fetched whole into its own cache and each file checked against its
// hash before the version may take over; until the page asks it to (at its next start, before
// it loads anything), the running version answers from its own cache only. So the .js and the
// .wasm a page runs always come from the same version.
'use strict';

const SITE = /*@SITE@*/null;
const CACHE = SITE ? `zandorix-${SITE.version}` : null;
const COMPLETE = '.complete';

function hex(buffer) {
  return [...new Uint8Array(buffer)].map((b) => b.toString(16).padStart(2, '0')).join('');
}

async function fill() {
  if (!SITE) throw new Error('the site list is missing (the site was not built by scripts/web.sh)');
  await caches.delete(CACHE);
  const got = [];
  for (const [name, sha256] of Object.entries(SITE.files)) {
    const response = await fetch(new Request(name, { cache: 'no-cache' }));
    if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
    const body = await response.arrayBuffer();
    const seen = hex(await crypto.subtle.digest('SHA-256', body));
    // Part of another version (the site changed while this one was fetched): not kept.
    if (seen !== sha256) throw new Error(`${name} is not the file of version ${SITE.version}`);
    const headers = { 'content-type': response.headers.get('content-type') || 'application/octet-stream' };
    got.push([name, new Response(body, { headers })]);
  }
  const cache = await caches.open(CACHE);
  for (const [name, response] of got) await cache.put(name, response);
  await cache.put(COMPLETE, new Response(SITE.version));
}

self.addEventListener('install', (event) => {
  event.waitUntil(
    fill().catch(async (e) => {
      await caches.delete(CACHE);
      throw e;
    }),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys()) if (name.startsWith('zandorix-') && name !== CACHE) await caches.delete(name);
    })(),
  );
});

// The page asks a version that waits to take over at the start, before it loads anything.
self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || !SITE) return;
  const scope = new URL(self.registration.scope);
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let name = decodeURIComponent(url.pathname.slice(scope.pathname.length));
  if (name === '' || request.mode === 'navigate') name = 'index.html';
  if (!Object.prototype.hasOwnProperty.call(SITE.files, name)) return;
  event.respondWith(
    (async () => {
      const cache = await caches.open(CACHE);
      const kept = (await cache.match(COMPLETE)) && (await cache.match(name));
      return kept || fetch(request);
    })(),
  );
});
