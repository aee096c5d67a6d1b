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
# ./real-host-gui-grabs), the hosts' logs beside them. Exits 1 if the button was not visible after
# some step, or a control needed for the next step was cut off by the host's window; 2 if the test
# itself could not run (missing tool, host did not start, a wait timed out, a click did not take).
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
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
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
DISPLAY=":$(head -n1 "$work/display")"
export DISPLAY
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

# The editor's own X window, which JUCE makes inside the host's: the deepest descendant of the host
# window the size of a panel (the hosts' menu bars and 1x1 helpers are smaller).
editorWindow() { # HOSTWINDOW
    xwininfo -id "$1" -tree | awk '$1 ~ /^0x/ { for (i = 2; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+[+-]/) {
            split($i, size, /[x+-]/); if (size[1] + 0 >= 700 && size[2] + 0 >= 250) id = $1; break } }
        END { if (id != "") print id }'
}

hasEditor() { # HOSTWINDOW
    [ -n "$(editorWindow "$1")" ]
}

grab() { # WINDOW FILE
    import -window "$1" "$2" 2>/dev/null
}

# Grabs until three grabs in a row are the same: the host and panel have finished resizing and
# painting. Bounded; a window that never settles is grabbed as it is.
settledGrab() { # WINDOW FILE
    local previous="" digest same=0
    for _ in $(seq 24); do
        sleep 0.5
        grab "$1" "$2" || continue
        digest=$("${check[@]}" digest "$2")
        if [ "$digest" = "$previous" ]; then
            same=$((same + 1))
            [ "$same" -lt 2 ] || return 0
        else
            same=0
        fi
        previous=$digest
    done
    echo "  (window $1 still changing after 12 s; using the last grab)"
}

# What the settings file says now, e.g. "collapsed=true gui_size=l": the panel writes it after
# every collapse and size change, so it tells whether a click really reached the panel.
storedSettings() {
    /usr/bin/python3 - "$settingsFile" <<'PY'
import json, sys
try:
    s = json.load(open(sys.argv[1]))
except (OSError, ValueError):
    s = {}
print(f"collapsed={str(s.get('collapsed', False)).lower()} gui_size={s.get('gui_size', 'm')}")
PY
}

menuWindows() {
    xwininfo -root -children | awk '$2 == "\"menu\":" { print $1 }' | sort
}

# Waits for a pop-up menu window that was not there before and prints "ID X Y W H".
newMenu() { # IDS_BEFORE
    local deadline=$((SECONDS + 5)) id
    while [ "$SECONDS" -lt "$deadline" ]; do
        for id in $(menuWindows); do
            if ! grep -qx "$id" <<<"$1"; then
                sleep 0.3 # let it paint
                echo "$id $(geometry "$id")"
                return 0
            fi
        done
        sleep 0.1
    done
    return 1
}

# Text line N (from 1) of a menu window, as the y of its centre inside the menu.
menuLine() { # ID N EXPECTED_LINES
    local lines
    grab "$1" "$work/menu.png" || return 1
    read -r -a lines <<<"$("${check[@]}" lines "$work/menu.png")"
    [ "${#lines[@]}" -eq "$3" ] || { echo "menu has ${#lines[@]} lines of text, expected $3" >&2; return 1; }
    echo "${lines[$(($2 - 1))]}"
}

# Per run: the view and size asked for, as this script has driven it, and the view and size the
# panel shows, read from the last grab: where a host keeps its window, the panel goes back to a
# size the window shows whole, and the new one waits in the settings file for the next opening.
collapsed=false scale=1
shownCollapsed=false shownScale=1
editorX=0 editorY=0

# Clicks a point of the panel given in editor coordinates at 100 %. A point the host's window cuts
# off cannot be clicked by a user either: says so in $note and returns 3.
clickEditor() { # X Y BUTTON
    local x y wx wy ww wh
    x=$(awk -v v="$1" -v s="$shownScale" -v o="$editorX" 'BEGIN { printf "%d", o + v * s }')
    y=$(awk -v v="$2" -v s="$shownScale" -v o="$editorY" 'BEGIN { printf "%d", o + v * s }')
    read -r wx wy ww wh <<<"$(geometry "$window")"
    if [ "$x" -ge $((wx + ww)) ] || [ "$y" -ge $((wy + wh)) ]; then
        note="($1, $2) of the panel lies outside the ${ww}x${wh} window: cut off"
        return 3
    fi
    xdotool mousemove "$x" "$y" click "$3"
}

# Collapses or expands by the name-plate in the middle of the panel; the compact view has it
# 298 px higher.
toggleView() {
    if $shownCollapsed; then
        clickEditor 488 228 1 && collapsed=false
    else
        clickEditor 488 526 1 && collapsed=true
    fi
}

# Chooses GUI Size > SIZE_LINE from the settings menu: with the settings button where the last grab
# found it, or, when the bar is cut off, by right-clicking the bare panel (a strip down the left
# edge is free of controls in both views).
chooseSize() { # WINDOW LAST_GRAB SIZE_LINE (line of the size menu: 3 is M, 4 is L)
    local before menu sub y gear wx wy
    before=$(menuWindows)
    gear=$("${check[@]}" bar "$2" | sed -n 's/.*gear_centre=\([0-9]*\),\([0-9]*\).*/\1 \2/p')
    if [ -n "$gear" ]; then
        read -r wx wy _ <<<"$(geometry "$1")"
        set -- "$1" "$2" "$3" $gear
        xdotool mousemove $((wx + $4)) $((wy + $5)) click 1
        opener="settings button"
    else
        clickEditor 20 200 3 || { echo "$note"; return 1; }
        opener="right-click on the panel"
    fi
    menu=$(newMenu "$before") || { echo "no menu opened ($opener)"; return 1; }
    read -r id mx my mw _ <<<"$menu"
    y=$(menuLine "$id" 3 8) || { echo "the settings menu is not the one expected"; return 1; }
    xdotool mousemove $((mx + mw / 3)) $((my + y))
    sub=$(newMenu "$before"$'\n'"$id") || { echo "the GUI Size submenu did not open"; return 1; }
    read -r id mx my mw _ <<<"$sub"
    y=$(menuLine "$id" "$3" 6) || { echo "the GUI Size submenu is not the one expected"; return 1; }
    xdotool mousemove $((mx + mw / 3)) $((my + y))
    sleep 0.3
    xdotool click 1
    echo "$opener"
}

# Each run starts the host with a settings file and takes the panel through these steps. The
# second run opens compact straight away, the way a user who left it collapsed finds it.
runs=(
    "full false open collapse expand size-l size-m"
    "compact true open expand collapse size-l size-m"
)
hosts=(jalv.gtk3 jalv.qt5)

failed=0
for host in "${hosts[@]}"; do
    for run in "${runs[@]}"; do
        read -r runName startCollapsed steps <<<"$run"
        writeSettings "$startCollapsed" m
        collapsed=$startCollapsed scale=1
        shownCollapsed=$startCollapsed shownScale=1
        "$host" "$uri" >"$out/$host-$runName.log" 2>&1 &
        hostPid=$!
        waitFor 30 "the $host window (log: $out/$host-$runName.log)" hostWindow
        window=$(hostWindow)
        waitFor 30 "the panel's own window inside $host" hasEditor "$window"
        n=0
        for step in $steps; do
            n=$((n + 1))
            note=""
            status=0
            case $step in
                open) ;;
                collapse | expand) toggleView || status=$? ;;
                size-l) note=$(chooseSize "$window" "$lastGrab" 4) && scale=1.1 || status=$? ;;
                size-m) note=$(chooseSize "$window" "$lastGrab" 3) && scale=1 || status=$? ;;
            esac
            if [ "$status" -eq 3 ]; then
                # The host did not follow the panel, and now a control is out of reach.
                echo "$host $runName $step: cannot click: $note"
                [ "$failed" -eq 2 ] || failed=1
                break
            elif [ "$status" -ne 0 ]; then
                echo "$host $runName $step: could not drive the panel: $note"
                failed=2
                break
            fi
            xdotool mousemove 1900 1190 # off the panel: no hover highlights in the grab
            kill -0 "$hostPid" 2>/dev/null || die "$host exited during '$step'; its log: $(cat "$out/$host-$runName.log")"

            lastGrab="$out/$host-$runName-$n-$step.png"
            settledGrab "$window" "$lastGrab"
            read -r _ _ ww wh <<<"$(geometry "$window")"
            editor=$(editorWindow "$window")
            editorSize="none"
            [ -n "$editor" ] && editorSize=$(geometry "$editor" | awk '{ print $3 "x" $4 }')
            read -r editorX editorY _ <<<"$(geometry "${editor:-$window}")"
            panelHeight=629
            $collapsed && panelHeight=331
            panel=$(awk -v h="$panelHeight" -v s="$scale" 'BEGIN { printf "%dx%d", 980 * s + 0.5, h * s + 0.5 }')
            result=$("${check[@]}" bar "$lastGrab")
            visible=${result##*visible=}
            # What the panel shows: its scale from the gear's size, its view from where the gear sits.
            read -r _ windowY _ <<<"$(geometry "$window")"
            gearY=$(sed -n 's/.*gear_centre=[0-9]*,\([0-9]*\).*/\1/p' <<<"$result")
            measuredScale=$(sed -n 's/.* scale=\([0-9.]*\).*/\1/p' <<<"$result")
            shown=""
            if [ -n "$gearY" ] && [ -n "$measuredScale" ]; then
                shownScale=$(awk -v s="$measuredScale" 'BEGIN { print (s > 1.05 ? 1.1 : 1) }')
                shownCollapsed=$(awk -v g="$gearY" -v o=$((editorY - windowY)) -v s="$shownScale" 'BEGIN { print ((g - o) / s < 500 ? "true" : "false") }')
                if [ "$shownCollapsed" != "$collapsed" ] || [ "$shownScale" != "$scale" ]; then
                    shown="[host kept its window: panel shows collapsed=$shownCollapsed scale=$shownScale until reopened] "
                fi
            fi
            stored=$(storedSettings)
            printf '%-9s %-7s %-8s window %-9s editor window %-9s panel %-9s %s  settings button visible: %-3s %s\n' \
                "$host" "$runName" "$step" "${ww}x${wh}" "$editorSize" "$panel" "($stored)" "$visible" "${note:+[menu by $note] }$shown$lastGrab"

            expectedSize=m
            [ "$scale" = 1.1 ] && expectedSize=l
            if [ "$stored" != "collapsed=$collapsed gui_size=$expectedSize" ]; then
                echo "$host $runName $step: the panel did not take the step (settings file: $stored)"
                failed=2
                break
            fi
            [ "$visible" = yes ] || { [ "$failed" -eq 2 ] || failed=1; }
        done
        stopPid "$hostPid"
        hostPid=""
    done
done

case $failed in
    0) echo "the settings button stayed visible in every host after every step" ;;
    1) echo "FAILED: the settings button was cut off after some step (see 'visible: no' above)" ;;
    *) echo "FAILED: the test could not drive the panel through every step" ;;
esac
exit "$failed"
