// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Flitcatch's service worker, for the page's own origin.
// - Isolation: the game's threads need a cross-origin isolated page
//   (SharedArrayBuffer), which takes COOP and COEP headers a plain static
//   host does not send. Every response served here gets them, and CORP,
//   whether it came from the network or from the cache.
// - Offline: installing caches every file of the page in a cache named after
//   the page's version; the page is then served from it, network or none.
//   Language packs fetched on demand (lang-*.pack) join that cache.
// - Updates: a changed page has a changed sw.js (scripts/web/stamp-sw.py
//   writes the version and the file list below), which the browser fetches
//   in the background; the new worker caches its files and waits until the
//   old version's pages are closed: the next start is the new version. Its
//   activation removes the older caches.
'use strict';

const VERSION = 'unstamped';
const FILES = [];
const CACHE = 'flitcatch-' + VERSION;
const ON_DEMAND = /\/lang-[^/]*\.pack$/;

const withIsolation = (response) => {
  if (response.status === 0) return response;
  const headers = new Headers(response.headers);
  headers.set('Cross-Origin-Opener-Policy', 'same-origin');
  headers.set('Cross-Origin-Embedder-Policy', 'require-corp');
  headers.set('Cross-Origin-Resource-Policy', 'same-origin');
  return new Response(response.body, { status: response.status, statusText: response.statusText, headers });
};

// 'no-cache': a file the HTTP cache holds is revalidated, so a new version
// never caches an older file beside its own sw.js.
const precache = async () => {
  const cache = await caches.open(CACHE);
  await Promise.all(FILES.map(async (file) => {
    const response = await fetch(new Request(file, { cache: 'no-cache' }));
    if (!response.ok) throw new Error(file + ': ' + response.status);
    await cache.put(file, response);
  }));
};

self.addEventListener('install', (event) => {
  // The first worker has nothing to wait for; a later one waits until every
  // page of the old version has closed, so that a running game never gets
  // a file of another version.
  event.waitUntil(precache());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name !== CACHE && name.startsWith('flitcatch-')) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

const respond = async (request) => {
  const cache = await caches.open(CACHE);
  // The page's address may carry parameters (?trace=1): loading the page
  // matches the cached page whatever they are.
  const cached = await cache.match(request, { ignoreSearch: request.mode === 'navigate' });
  if (cached) return withIsolation(cached);
  const response = await fetch(request);
  if (response.status === 200 && request.method === 'GET' && ON_DEMAND.test(new URL(request.url).pathname)) {
    await cache.put(request, response.clone());
  }
  return withIsolation(response);
};

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (new URL(request.url).origin !== self.location.origin) return;
  if (request.cache === 'only-if-cached' && request.mode !== 'same-origin') return;
  event.respondWith(respond(request));
});
