#!/usr/bin/env python3
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Serves the web page's folder on this machine, as a static host would.

Every response carries the cross-origin isolation headers the threaded page
needs (COOP same-origin, COEP require-corp, CORP same-origin) unless
--no-isolation leaves them out, as most static hosts do (the page's service
worker then adds them). Text, wasm and data packs go out gzipped (level 6,
a static host's usual setting) to a client that accepts it; pictures and
tunes that are compressed already go out as they are. Responses may be kept
by the browser but are checked again on every use (no-cache with an ETag),
so a reload always sees the files as they are now.

--extra PREFIX=DIR (repeatable) serves DIR under /PREFIX/, for example
--extra recordings=tests/recordings. Prints "serving http://HOST:PORT/" on
stdout once it listens; --port 0 takes any free port.
"""
import argparse
import email.utils
import gzip
import http.server
import os
import posixpath
import sys
import threading
import urllib.parse

TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.json': 'application/json',
    '.webmanifest': 'application/manifest+json',
    '.txt': 'text/plain; charset=utf-8',
    '.md': 'text/plain; charset=utf-8',
    '.rec': 'text/plain; charset=utf-8',
    '.svg': 'image/svg+xml',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.pack': 'application/octet-stream',
    '.bin': 'application/octet-stream',
    '.ttf': 'font/ttf',
    '.otf': 'font/otf',
    '.woff2': 'font/woff2',
    '.ogg': 'audio/ogg',
    '.oga': 'audio/ogg',
    '.flac': 'audio/flac',
    '.png': 'image/png',
    '.jpg': 'image/jpeg',
    '.gif': 'image/gif',
    '.ico': 'image/x-icon',
}
# What a static host compresses: everything but formats that are compressed
# already (pictures, Ogg and FLAC, woff2).
COMPRESSED = {'.html', '.js', '.mjs', '.css', '.json', '.webmanifest', '.txt', '.md', '.rec', '.svg',
              '.wasm', '.data', '.pack', '.bin', '.ttf', '.otf', '.ico'}
GZIP_LEVEL = 6


class GzipCache:
    """Compressed bodies by path, made once per file version (size, mtime)."""

    def __init__(self):
        self._lock = threading.Lock()
        self._bodies = {}

    def get(self, path, version):
        with self._lock:
            hit = self._bodies.get(path)
            if hit and hit[0] == version:
                return hit[1]
        with open(path, 'rb') as f:
            body = gzip.compress(f.read(), GZIP_LEVEL, mtime=0)
        with self._lock:
            self._bodies[path] = (version, body)
        return body


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'
    server_version = 'flitcatch-serve'
    # Set on the class by make_handler.
    mounts = ()
    isolation = True
    cache = None

    def do_GET(self):
        self._serve(with_body=True)

    def do_HEAD(self):
        self._serve(with_body=False)

    def _resolve(self):
        """The file for the request's path, or None."""
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        path = posixpath.normpath(path)
        if not path.startswith('/'):
            return None
        for prefix, root in self.mounts:
            if prefix and not (path == prefix or path.startswith(prefix + '/')):
                continue
            rest = path[len(prefix):].lstrip('/')
            parts = [p for p in rest.split('/') if p]
            if any(p in ('.', '..') for p in parts):
                return None
            full = os.path.join(root, *parts)
            if os.path.isdir(full):
                full = os.path.join(full, 'index.html')
            if os.path.isfile(full):
                return full
            if prefix:
                return None
        return None

    def _common_headers(self):
        if self.isolation:
            self.send_header('Cross-Origin-Opener-Policy', 'same-origin')
            self.send_header('Cross-Origin-Embedder-Policy', 'require-corp')
            self.send_header('Cross-Origin-Resource-Policy', 'same-origin')
        self.send_header('Cache-Control', 'no-cache')

    def _fail(self, code, text):
        body = (text + '\n').encode()
        self.send_response(code)
        self._common_headers()
        self.send_header('Content-Type', 'text/plain; charset=utf-8')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        if self.command != 'HEAD':
            self.wfile.write(body)

    def _serve(self, with_body):
        full = self._resolve()
        if full is None:
            self._fail(404, 'not found')
            return
        st = os.stat(full)
        ext = os.path.splitext(full)[1].lower()
        ctype = TYPES.get(ext, 'application/octet-stream')
        accepts_gzip = 'gzip' in self.headers.get('Accept-Encoding', '')
        zipped = ext in COMPRESSED and accepts_gzip
        tag = '"%x-%x%s"' % (st.st_mtime_ns, st.st_size, '-gz' if zipped else '')
        if tag in [t.strip() for t in self.headers.get('If-None-Match', '').split(',')]:
            self.send_response(304)
            self._common_headers()
            self.send_header('ETag', tag)
            if ext in COMPRESSED:
                self.send_header('Vary', 'Accept-Encoding')
            self.send_header('Content-Length', '0')
            self.end_headers()
            return
        if zipped:
            body = self.cache.get(full, (st.st_size, st.st_mtime_ns))
        else:
            with open(full, 'rb') as f:
                body = f.read()
        self.send_response(200)
        self._common_headers()
        self.send_header('Content-Type', ctype)
        self.send_header('Content-Length', str(len(body)))
        self.send_header('ETag', tag)
        self.send_header('Last-Modified', email.utils.formatdate(st.st_mtime, usegmt=True))
        if ext in COMPRESSED:
            self.send_header('Vary', 'Accept-Encoding')
        if zipped:
            self.send_header('Content-Encoding', 'gzip')
        self.end_headers()
        if with_body:
            try:
                self.wfile.write(body)
            except (BrokenPipeError, ConnectionResetError):
                pass

    def log_message(self, fmt, *args):
        sys.stderr.write('[serve] %s\n' % (fmt % args))


def make_handler(root, extras, isolation):
    mounts = []
    for prefix, directory in extras:
        mounts.append(('/' + prefix.strip('/'), os.path.abspath(directory)))
    # The longest prefix first; the page's own folder last, under everything.
    mounts.sort(key=lambda m: -len(m[0]))
    mounts.append(('', os.path.abspath(root)))
    return type('PageHandler', (Handler,), {
        'mounts': tuple(mounts), 'isolation': isolation, 'cache': GzipCache()})


def parse_extra(text):
    prefix, sep, directory = text.partition('=')
    if not sep or not prefix.strip('/') or not directory:
        raise argparse.ArgumentTypeError('--extra wants PREFIX=DIR, not %r' % text)
    if not os.path.isdir(directory):
        raise argparse.ArgumentTypeError('--extra %s: %s is no folder' % (prefix, directory))
    return prefix, directory


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--root', required=True, help='the folder to serve (the page)')
    ap.add_argument('--port', type=int, default=8000, help='0 takes any free port')
    ap.add_argument('--host', default='127.0.0.1')
    ap.add_argument('--no-isolation', action='store_true',
                    help='leave out COOP, COEP and CORP, as a plain static host does')
    ap.add_argument('--extra', action='append', default=[], type=parse_extra, metavar='PREFIX=DIR',
                    help='serve DIR under /PREFIX/')
    args = ap.parse_args(argv)
    if not os.path.isdir(args.root):
        ap.error('--root %s is no folder' % args.root)
    handler = make_handler(args.root, args.extra, not args.no_isolation)
    http.server.ThreadingHTTPServer.daemon_threads = True
    http.server.ThreadingHTTPServer.allow_reuse_address = True
    with http.server.ThreadingHTTPServer((args.host, args.port), handler) as httpd:
        host, port = httpd.server_address[:2]
        shown = '[%s]' % host if ':' in host else host
        print('serving http://%s:%d/' % (shown, port), flush=True)
        try:
            httpd.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == '__main__':
    main()
