#!/usr/bin/env bash
# Usage: standalone_test.sh STANDALONE_PROGRAM
# The standalone application starts on this display (ctest runs under Xvfb) and shows the full
# front panel: a window named "Calvora" at least as large as the 980 x 629 panel, still there
# after a few seconds.
set -euo pipefail
program=$1
home=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$home"' EXIT

env -u XDG_CONFIG_HOME HOME="$home" "$program" >/dev/null 2>&1 &
pid=$!

# The window appears first and takes the panel's size a moment later.
width=0
height=0
for _ in $(seq 1 100); do
    size=$(xwininfo -root -tree 2>/dev/null | awk '/"Calvora": \("Calvora"/ { print $(NF-1); exit }')
    if [ -n "$size" ]; then
        width=${size%%x*}
        rest=${size#*x}
        height=${rest%%+*}
        [ "$width" -ge 980 ] && [ "$height" -ge 629 ] && break
    fi
    sleep 0.1
done
echo "window: ${width} x ${height}"
[ "$width" -ge 980 ] && [ "$height" -ge 629 ] || { echo "no Calvora window as large as the panel"; exit 1; }

sleep 2
kill -0 "$pid" 2>/dev/null || { echo "the application ended by itself"; exit 1; }
