#!/usr/bin/python3
"""Serves the browser build on 127.0.0.1 as a static web host would.

Usage: tools/web/serve.py [DIR] [--port N] [--port-file F] [--log]

DIR defaults to build/web/dist. Port 0 (the default) takes a free one. Once the server listens it
prints its address, http://127.0.0.1:PORT/, on a line of its own, and writes the port to F if
asked, so a script can wait for either.

Like a host it sends the types browsers insist on (application/wasm for streaming compilation),
sends the site's precompressed FILE.br or FILE.gz to a client that accepts brotli or gzip, as a
host with precompressed serving does (so a transfer measured here is a host's), gzips on the fly a
file that has neither, answers conditional requests with 304, and tells the browser to revalidate
the page and the service worker on every load, so a new build is found at once.
"""
import argparse
import email.utils
import gzip
import http.server
import os
import sys
import threading

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".txt": "text/plain; charset=utf-8",
}
# Pictures are compressed already; gzip would only cost time.
COMPRESSED = {".html", ".js", ".css", ".json", ".webmanifest", ".wasm", ".data", ".svg", ".txt", ""}
# The encodings of the precompressed siblings, the one preferred first.
SIBLINGS = (("br", ".br"), ("gzip", ".gz"))
REVALIDATE = {"index.html", "sw.js"}


class Gzipped:
    """Each file's gzip, made once per version of the file: the wasm and the data take a moment."""

    def __init__(self):
        self._lock = threading.Lock()
        self._kept = {}

    def get(self, path, stamp, data):
        with self._lock:
            kept = self._kept.get(path)
            if kept and kept[0] == stamp:
                return kept[1]
        packed = gzip.compress(data, compresslevel=9, mtime=0)
        with self._lock:
            self._kept[path] = (stamp, packed)
        return packed


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    gzipped = Gzipped()
    log_requests = False

    def do_GET(self):
        self.respond(body=True)

    def do_HEAD(self):
        self.respond(body=False)

    def respond(self, body):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/"):
                self.send_response(301)
                self.send_header("Location", self.path.split("?", 1)[0] + "/" + self.query())
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            path = os.path.join(path, "index.html")
        name = os.path.basename(path)
        ext = os.path.splitext(name)[1].lower()
        try:
            encoding, sibling = self.sibling(path) if ext in COMPRESSED else (None, None)
            with open(sibling or path, "rb") as f:
                stat = os.fstat(f.fileno())
                data = f.read()
        except (FileNotFoundError, IsADirectoryError, NotADirectoryError):
            self.send_error(404, "not in the build")
            return
        except PermissionError:
            self.send_error(403)
            return

        if encoding is None and ext in COMPRESSED and self.accepts("gzip"):
            encoding = "gzip"
            data = self.gzipped.get(path, (stat.st_mtime_ns, stat.st_size), data)
        # One tag per encoding: a cache holding the gzip must not be told it holds the brotli.
        tag = f"{stat.st_mtime_ns:x}-{stat.st_size:x}" + (f"-{encoding}" if encoding else "")
        etag = f'"{tag}"'
        headers = {
            "Content-Type": TYPES.get(ext, "application/octet-stream"),
            "ETag": etag,
            "Last-Modified": email.utils.formatdate(stat.st_mtime, usegmt=True),
            "Vary": "Accept-Encoding",
        }
        if encoding:
            headers["Content-Encoding"] = encoding
        if name in REVALIDATE:
            headers["Cache-Control"] = "no-cache"
        if self.unchanged(etag, stat.st_mtime):
            self.send_response(304)
            for key, value in headers.items():
                self.send_header(key, value)
            self.end_headers()
            return

        headers["Content-Length"] = str(len(data))
        self.send_response(200)
        for key, value in headers.items():
            self.send_header(key, value)
        self.end_headers()
        if body:
            self.wfile.write(data)

    def query(self):
        return "?" + self.path.split("?", 1)[1] if "?" in self.path else ""

    def unchanged(self, etag, mtime):
        match = self.headers.get("If-None-Match")
        if match is not None:
            return etag in [tag.strip() for tag in match.split(",")] or match.strip() == "*"
        since = self.headers.get("If-Modified-Since")
        if since:
            try:
                return int(mtime) <= email.utils.parsedate_to_datetime(since).timestamp()
            except (TypeError, ValueError, IndexError, OverflowError):
                return False
        return False

    def sibling(self, path):
        """The precompressed file to send for path, and its encoding; (None, None) for none."""
        if not os.path.isfile(path):
            return None, None
        for encoding, suffix in SIBLINGS:
            if self.accepts(encoding) and os.path.isfile(path + suffix):
                return encoding, path + suffix
        return None, None

    def accepts(self, encoding):
        """Whether Accept-Encoding allows encoding, by name or by "*" when it is not named."""
        allowed = {}
        for part in self.headers.get("Accept-Encoding", "").split(","):
            coding, _, params = part.strip().partition(";")
            refused = params.replace(" ", "").lower() in ("q=0", "q=0.0", "q=0.00", "q=0.000")
            allowed[coding.strip().lower()] = not refused
        return allowed.get(encoding, allowed.get("*", False))

    def log_message(self, format, *args):
        if self.log_requests:
            super().log_message(format, *args)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A browser that drops a connection mid-transfer (a reload, a closed tab) is not news.
        if not isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            super().handle_error(request, client_address)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("dir", nargs="?", default=os.path.join(here, "..", "..", "build", "web", "dist"),
                    help="the site to serve (default: build/web/dist)")
    ap.add_argument("--port", type=int, default=0, help="the port (default 0: a free one)")
    ap.add_argument("--port-file", help="write the port to this file once listening")
    ap.add_argument("--log", action="store_true", help="log each request to standard error")
    args = ap.parse_args()
    site = os.path.abspath(args.dir)
    if not os.path.isfile(os.path.join(site, "index.html")):
        print(f"serve: {site} has no index.html (scripts/web --build-only writes the site)", file=sys.stderr)
        return 1
    if not 0 <= args.port <= 65535:
        print(f"serve: bad port {args.port}", file=sys.stderr)
        return 2

    Handler.log_requests = args.log

    def handler(*a, **kw):
        return Handler(*a, directory=site, **kw)

    try:
        server = Server(("127.0.0.1", args.port), handler)
    except OSError as e:
        print(f"serve: cannot listen on 127.0.0.1:{args.port}: {e.strerror}", file=sys.stderr)
        return 1
    port = server.server_address[1]
    if args.port_file:
        temporary = f"{args.port_file}.tmp"
        with open(temporary, "w") as f:
            f.write(f"{port}\n")
        os.replace(temporary, args.port_file)
    print(f"http://127.0.0.1:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
