#!/usr/bin/env bash
# Drives the plug-in's editor in quillarex-host's window with synthetic X
# input, as a user would: a key click, a knob drag and a selector wheel must
# reach the plug-in's parameters as the host sees them, and so must a right-click
# menu, the keyboard, the compare keys and undo and redo. Each step waits for the change the host reports, and
# finds its control by name through `quillarex-host show --where`.
#   window-end-to-end.sh QUILLAREX_HOST BUNDLE
set -euo pipefail
source "$(dirname "$0")/../support/processes.sh"
source "$(dirname "$0")/../support/controls.sh"
export LC_ALL=C
host=$1 vst3=$2

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 2000x1200x24" "$0" "$@"
fi
for program in xdotool xwininfo; do
    command -v "$program" >/dev/null || { echo "FAILED: $program is missing (scripts/install-packages.sh)"; exit 1; }
done

width=1600
out=$(mktemp)
pid=''
trap 'stop "$pid"; rm -f "$out"' EXIT
trap 'exit 1' INT TERM HUP

fatal() {
    echo "FAILED: $*"
    cat "$out"
    exit 1
}

# Time enough for a slow machine; the test ends it when done.
"$host" show "$vst3" --seconds 300 --width "$width" --set comp=80 >"$out" 2>&1 &
pid=$!

# The host's window at the origin, and the editor's own window in it at the
# size the host asked for.
read -r editorWidth editorHeight <<<"$(controlPlace drive "$width" editor)"
editorReady() {
    gone "$pid" && fatal "the host exited while opening its window"
    local top editor
    top=$(xdotool search --onlyvisible --name '^Quillarex$' 2>/dev/null | head -1)
    [ -n "$top" ] && editor=$(embeddedWindow "$top") &&
        xwininfo -id "$editor" | awk -v w="$editorWidth" -v h="$editorHeight" '
            /^ +Width:/ { width = $2 } /^ +Height:/ { height = $2 } END { exit !(width == w && height == h) }'
}
within 30 editorReady || fatal "no editor of ${editorWidth}x$editorHeight in the host's window within 30 s"

at() { controlPlace "$1" "$width" centre; }
# The last value of a parameter that the host saw change.
changed() { awk -v id="$1" '$1 == "change:" && $2 == id { value = $4 } END { print value }' "$out"; }
changedInto() { awk -v v="$(changed "$1")" -v lo="$2" -v hi="$3" 'BEGIN { exit !(v != "" && v >= lo && v <= hi) }'; }
expectChange() {
    local what=$1 id=$2 lo=$3 hi=$4
    if within 10 changedInto "$id" "$lo" "$hi"; then
        ok "$what: $id = $(changed "$id")"
    else
        bad "$what: $id = \"$(changed "$id")\" 10 s after, expected $lo to $hi"
    fi
}

xdotool mousemove $(at compModeOption1) click 1
expectChange "a click on the Opto key" compMode 1 1 # was Series (2)

read -r x y <<<"$(at drive)"
xdotool mousemove "$x" "$y" mousedown 1
for step in $(seq 10 10 100); do
    xdotool mousemove "$x" $((y - step))
    sleep 0.02 # a hand's drag, not a jump
done
xdotool mouseup 1
expectChange "the drive knob dragged 100 pixels up" drive 50 100 # was 35

xdotool mousemove $(at topFreqDial) click 4
expectChange "a wheel notch up on the top-frequency selector" topFreq 5 5 # was 10 kHz (index 4)

# The compression knob's menu (this host offers none of its own): the value,
# then "Reset to default".
xdotool mousemove $(at comp) click 3
within 10 xdotool search --onlyvisible --name '^menu$' >/dev/null || bad "no menu within 10 s of a right-click on the compression knob"
xdotool key Down Return
expectChange "Reset to default from the compression knob's menu" comp 30 30 # set to 80

# The keyboard: a click on the bare panel (a corner, away from every
# control) gives the editor the focus; Tab walks the controls in panel order.
# Tabs N: the keys that move the focus N controls on, or back when N < 0.
tabs() {
    local key=Tab count=$1
    [ "$count" -ge 0 ] || key=shift+Tab count=$((-count))
    for ((; count > 0; --count)); do echo "$key"; done
}
tapeTabs=$(controlPlace tape "$width" tabs) compOnTabs=$(controlPlace compOn "$width" tabs)
xdotool mousemove 8 8 click 1
xdotool key --delay 20 $(tabs "$tapeTabs") Up Up
expectChange "Tab to the tape knob, two steps up" tape 37 37 # was 35, two steps of 1 %
xdotool key --delay 20 $(tabs $((compOnTabs - tapeTabs))) space
expectChange "Tab on to the compressor switch, Space" compOn 0 0 # was on

# The compare keys and the history. B holds the settings the editor opened
# with (drive 35, Series), A the ones changed since; the keyboard focus is
# still in the editor, so its undo keys reach it.
xdotool mousemove $(at compareB) click 1
expectChange "the B key brings back the settings the editor opened with" drive 35 35
expectChange "the B key, every parameter that differs" compMode 2 2
xdotool mousemove $(at compareA) click 1
expectChange "the A key brings back the changed settings" drive 50 100
expectChange "the A key, every parameter that differs" compMode 1 1
xdotool mousemove $(at historyUndo) click 1
expectChange "the UNDO key takes back the switch to A" drive 35 35
xdotool key ctrl+y
expectChange "Ctrl+Y does it again" drive 50 100
xdotool key ctrl+z
expectChange "Ctrl+Z takes it back" drive 35 35
xdotool mousemove $(at historyRedo) click 1
expectChange "the REDO key does it again" drive 50 100

# Ended early, the host prints the values it holds, which are the last ones
# it reported.
kill -TERM "$pid"
within 20 gone "$pid" || fatal "the host still runs 20 s after SIGTERM"
status=0
wait "$pid" || status=$?
pid=''
cat "$out"
[ "$status" -eq 0 ] && ok "the host ends with status 0 on SIGTERM" || bad "the host ends with status $status on SIGTERM"
final() { awk -v id="$1" '$1 == id && $2 == "=" { print $3 }' "$out"; }
for id in compMode drive topFreq comp tape compOn; do
    [ "$(final "$id")" = "$(changed "$id")" ] && ok "at the end $id = $(final "$id")" ||
        bad "at the end $id = \"$(final "$id")\", last reported change $(changed "$id")"
done
exit "$fail"
