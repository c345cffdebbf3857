#!/usr/bin/env bash
# Runs a command on a virtual X display of its own: on_display.sh WxHxD COMMAND [ARG...]. Xvfb
# picks a free display number itself and says which, so that several runs at once never take the
# same one (as two that each look for a free number, then start a server on it, can).
set -euo pipefail
screen=$1
shift
said=$(mktemp)
trap 'rm -f "$said"' EXIT
# Servers starting at the same moment can still both take the first free number, so the starts
# of this script's servers follow each other, each until its server says which number it took.
# A server that ends takes away the socket and lock file of its number, so the ends follow the
# same lock: a server starting meanwhile could take that number, and lose its socket to the end.
lock="${TMPDIR:-/tmp}/.vagonum-xvfb-start.lock"
exec 4>"$lock"
flock 4
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$said" 4>&- 2>/dev/null &
server=$!
trap 'exec 4>"$lock"; flock 4; kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -f "$said"' EXIT
# The number comes with a line break once the server takes clients.
for _ in $(seq 1 100); do
    if grep -q . "$said" && [ "$(tail -c 1 "$said" | od -An -c | tr -d ' ')" = '\n' ]; then
        break
    fi
    if ! kill -0 "$server" 2>/dev/null; then
        echo "Xvfb did not start" >&2
        exit 1
    fi
    sleep 0.1
done
exec 4>&-
number=$(head -n 1 "$said")
if [ -z "$number" ]; then
    echo "Xvfb gave no display number within 10 s" >&2
    exit 1
fi
DISPLAY=":$number" "$@"
