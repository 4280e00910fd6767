#!/usr/bin/env bash
# Fresh Debian machine to the demo in a browser: installs what it needs, builds the page into
# build-web/ (scripts/web-build.sh) and serves that folder on 127.0.0.1 until interrupted.
#   bash scripts/run-web.sh [PORT]     (default 8000)
set -euo pipefail
cd "$(dirname "$0")/.."

port=${1:-8000}
bash scripts/web-build.sh
echo "papercrowd: open http://127.0.0.1:$port/ in a browser with WebGL2 (Ctrl-C stops the server)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web
