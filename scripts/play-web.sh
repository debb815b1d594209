#!/usr/bin/env bash
# Installs what is missing, builds the game for a web browser and serves the
# site, build-web/site/, on 127.0.0.1; open the address it prints.
# Usage: scripts/play-web.sh [--port N] [--no-serve]
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { echo "usage: $0 [--port N] [--no-serve]"; }
port=0  # any free port
serve=1
while [ $# -gt 0 ]; do
  case "$1" in
    --port) [ $# -ge 2 ] || { usage >&2; exit 2; }; port=$2; shift 2 ;;
    --port=*) port=${1#--port=}; shift ;;
    --no-serve) serve=0; shift ;;
    -h|--help) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
  esac
done
case "$port" in
  ''|*[!0-9]*) echo "$0: --port needs a number, not '$port'" >&2; exit 2 ;;
esac

bash scripts/deps.sh web
cmake --preset web >/dev/null
cmake --build --preset web
site=build-web/site
if [ "$serve" -eq 0 ]; then
  echo "The site is in $site/: plain static files that any web server can host."
  exit 0
fi

exec python3 - "$site" "$port" <<'PY'
import functools, http.server, sys

site, port = sys.argv[1], int(sys.argv[2])


class Handler(http.server.SimpleHTTPRequestHandler):
    # Every file asked for again on each visit, so that a new build is
    # found at once; .wasm and the manifest with their own types.
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json"}

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()


handler = functools.partial(Handler, directory=site)
try:
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
except OSError as error:
    sys.exit(f"cannot serve on 127.0.0.1 port {port}: {error.strerror}")
with server:
    print(f"VELMORAN: open http://127.0.0.1:{server.server_address[1]}/ in a browser "
          "(Ctrl+C stops the server)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
PY
