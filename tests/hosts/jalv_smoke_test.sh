#!/usr/bin/env bash
# Runs the plug-in in jalv on a JACK server with the dummy driver for a few seconds and checks that
# it loads, processes and exits cleanly when asked to stop.
set -euo pipefail
bundle=$1 uri=$2
work=$(mktemp -d)
server="calvora-test-$$"
jackPid="" jalvPid=""

cleanup() {
    [ -n "$jalvPid" ] && kill "$jalvPid" 2>/dev/null || true
    [ -n "$jackPid" ] && kill "$jackPid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

export JACK_DEFAULT_SERVER="$server" JACK_NO_AUDIO_RESERVATION=1 JACK_NO_START_SERVER=1
jackd --no-realtime -n "$server" -d dummy -r 48000 -p 512 >"$work/jack.log" 2>&1 &
jackPid=$!

for _ in $(seq 50); do
    jack_lsp >/dev/null 2>&1 && break
    sleep 0.1
done
jack_lsp >/dev/null 2>&1 || { echo "JACK server did not start"; cat "$work/jack.log"; exit 1; }

LV2_PATH="$(dirname "$bundle")" jalv -i "$uri" >"$work/jalv.log" 2>&1 &
jalvPid=$!

# Wait until the plug-in's ports appear on the server: it is loaded and running.
for _ in $(seq 100); do
    jack_lsp 2>/dev/null | grep -q "Calvora" && break
    kill -0 "$jalvPid" 2>/dev/null || { echo "jalv exited early"; cat "$work/jalv.log"; exit 1; }
    sleep 0.1
done
jack_lsp 2>/dev/null | grep -q "Calvora" || { echo "jalv did not register the plug-in's ports"; cat "$work/jalv.log"; exit 1; }

sleep 3
kill -0 "$jalvPid" 2>/dev/null || { echo "jalv died while running"; cat "$work/jalv.log"; exit 1; }

kill -INT "$jalvPid"
status=0
wait "$jalvPid" || status=$?
jalvPid=""
cat "$work/jalv.log"
[ "$status" -eq 0 ] || { echo "jalv exited with status $status"; exit 1; }
echo "jalv: loaded, ran and exited cleanly"
