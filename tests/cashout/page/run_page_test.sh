#!/usr/bin/env bash
# Runs the cash-out page's logic test in headless Chromium (apt-get install -y chromium) and, with
# --screenshot FILE, also saves the page as the game would show it after its first reply.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
browser="$(command -v chromium || command -v chromium-browser || command -v google-chrome || true)"
[ -n "$browser" ] || { echo "run_page_test: no chromium found" >&2; exit 2; }
profile="$(mktemp -d)"
trap 'rm -rf "$profile"' EXIT
flags=(--headless --disable-gpu --allow-file-access-from-files --virtual-time-budget=5000
       --no-first-run --no-default-browser-check --disable-background-networking
       --disable-component-update --disable-sync --disable-quic --disable-default-apps
       --disable-extensions --user-data-dir="$profile")
# The browser's sandbox cannot start as root; nobody else needs it switched off.
[ "$(id -u)" -eq 0 ] && flags+=(--no-sandbox)

dom="$("$browser" "${flags[@]}" --dump-dom "file://$here/page_harness.html" 2>/dev/null)"
result="$(perl -0777 -ne 'print $1 if /<pre id="result">(.*?)<\/pre>/s' <<<"$dom")"
echo "$result"

if [ "${1:-}" = "--screenshot" ]; then
    "$browser" "${flags[@]}" --window-size=540,960 --hide-scrollbars --screenshot="$2" \
        "file://$here/page_harness.html?shot" >/dev/null 2>&1
    echo "screenshot: $2"
fi
grep -q '^PASS' <<<"$result"
