#!/usr/bin/env bash
# Opens the LV2 panel in the real hosts jalv.gtk3 and jalv.qt5 under Xvfb, drives it with the mouse
# like a user (collapse, expand, GUI Size L and back to M), grabs the host's window after every step
# and checks from each grab that the settings button in the bottom bar can still be seen. The hosts
# do not follow a panel that resizes itself, and a cut-off bar means a user can no longer reach the
# settings, so this is the thing to watch.
#
#   real_host_gui_test.sh PATH/TO/Calvora.lv2 [OUTPUT_FOLDER]
#
# Prints one line per host, run and step; the grabs land in OUTPUT_FOLDER (default
# ./real-host-gui-grabs). Exits 1 if the button was not visible after some step, 2 if the test
# itself could not run (missing tool, host did not start, a wait timed out).
#
# Debian packages: xvfb xdotool x11-utils imagemagick jalv jackd2 lilv-utils libqt5x11extras5
# python3-numpy python3-pil (jalv.qt5 shows an empty window without libqt5x11extras5).
#
# Nothing of the user's is touched: HOME, the settings file, JACK's server and the X display are
# all scratch ones, and the bundle is copied to a scratch LV2_PATH.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ] || [ ! -d "$1" ]; then
    echo "usage: $0 PATH/TO/Calvora.lv2 [OUTPUT_FOLDER]" >&2
    exit 2
fi
bundle=$(realpath "$1")
out=$(realpath -m "${2:-real-host-gui-grabs}")
here=$(cd "$(dirname "$0")" && pwd)
# Debian's interpreter: the one on the PATH may lack numpy and PIL.
check=(/usr/bin/python3 "$here/panel_grab_check.py")

for tool in Xvfb xdotool xwininfo import jackd jack_lsp lv2ls jalv.gtk3 jalv.qt5 /usr/bin/python3; do
    command -v "$tool" >/dev/null || { echo "missing tool: $tool (see the package list at the top of $0)" >&2; exit 2; }
done
/usr/bin/python3 -c 'import numpy, PIL' 2>/dev/null || { echo "/usr/bin/python3 lacks numpy or PIL" >&2; exit 2; }

work=$(mktemp -d /tmp/calvora-real-host-gui.XXXXXX)
xvfbPid="" jackPid="" hostPid=""

stopPid() {
    local pid=$1
    [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 0
    kill -INT "$pid" 2>/dev/null || true
    for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

cleanup() {
    stopPid "$hostPid"
    stopPid "$jackPid"
    stopPid "$xvfbPid"
    rm -rf "$work"
}
trap cleanup EXIT

die() {
    echo "real_host_gui_test: $*" >&2
    exit 2
}

# waitFor SECONDS WHAT COMMAND...: polls COMMAND until it succeeds, or stops the test saying what
# it was waiting for.
waitFor() {
    local seconds=$1 what=$2
    shift 2
    local deadline=$((SECONDS + seconds))
    until "$@" >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || die "timed out after ${seconds} s waiting for $what"
        sleep 0.2
    done
}

mkdir -p "$out"

# A scratch home, so the user's own settings file is never read or written.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
settingsFile="$XDG_CONFIG_HOME/VantrellAudio/settings.json"
# GTK looks for an accessibility bus that does not exist here and waits for it otherwise.
export NO_AT_BRIDGE=1
unset SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS

mkdir -p "$work/lv2"
cp -r "$bundle" "$work/lv2/"
export LV2_PATH="$work/lv2"
mapfile -t uris < <(lv2ls)
[ "${#uris[@]}" -eq 1 ] || die "expected one plug-in in $bundle, lv2ls found: ${uris[*]:-none}"
uri=${uris[0]}

# Xvfb picks a free display itself and writes its number to fd 3 once it is accepting clients.
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfbPid=$!
waitFor 15 "Xvfb to report its display number" test -s "$work/display"
export DISPLAY=":$(head -n1 "$work/display")"
waitFor 10 "the X display $DISPLAY to answer" xwininfo -root

# jalv only runs on JACK; a private server with the dummy driver.
export JACK_DEFAULT_SERVER="calvora-gui-$$" JACK_NO_AUDIO_RESERVATION=1 JACK_NO_START_SERVER=1
jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 512 >"$work/jack.log" 2>&1 &
jackPid=$!
waitFor 15 "the JACK dummy server to start" jack_lsp

writeSettings() { # COLLAPSED SIZE
    mkdir -p "$(dirname "$settingsFile")"
    printf '{ "collapsed": %s, "gui_size": "%s" }\n' "$1" "$2" >"$settingsFile"
}

# The host's top-level window: a mapped child of the root whose name is the plug-in's.
hostWindow() {
    local id
    for id in $(xdotool search --onlyvisible --name '^Calvora' 2>/dev/null); do
        if xwininfo -id "$id" -children 2>/dev/null | grep -q 'Parent window id: .*(the root window)'; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

geometry() { # WINDOW -> "X Y W H", absolute
    xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
                             /^ *Width:/{w=$NF} /^ *Height:/{h=$NF} END{print x, y, w, h}'
}

# The editor's own X window: the deepest descendant of the host window that JUCE made for the
# panel, told by its size, which is never smaller than the compact panel at XS.
editorWindow() { # HOSTWINDOW
    xwininfo -id "$1" -tree | awk '/^ +0x[0-9a-f]+ / {
            if (match($0, /([0-9]+)x([0-9]+)\+-?[0-9]+\+-?[0-9]+ +\+/, m) && m[1] >= 700 && m[2] >= 250)
                id = $1 } END { if (id != "") print id }'
}

grab() { # WINDOW FILE
    import -window "$1" "$2" 2>/dev/null
}

# Grabs until two grabs in a row are the same: the host and panel have finished resizing and
# painting. Bounded; a window that never settles is grabbed as it is.
settledGrab() { # WINDOW FILE
    local previous="" digest
    for _ in $(seq 20); do
        sleep 0.5
        grab "$1" "$2" || continue
        digest=$("${check[@]}" digest "$2")
        [ "$digest" = "$previous" ] && return 0
        previous=$digest
    done
    echo "  (window $1 still changing after 10 s; using the last grab)"
}
