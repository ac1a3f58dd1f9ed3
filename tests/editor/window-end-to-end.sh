#!/usr/bin/env bash
# Drives the plug-in's editor in quillarex-host's window with synthetic X
# input, as a user would: a key click, a knob drag and a selector wheel must
# reach the plug-in's parameters as the host sees them, and so must a right-click
# menu and the keyboard.
#   window-end-to-end.sh QUILLAREX_HOST BUNDLE
set -euo pipefail
host=$1 bundle=$2

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 2000x1200x24" "$0" "$@"
fi

width=1600
out=$(mktemp)
trap 'rm -f "$out"' EXIT

"$host" show "$bundle" --seconds 12 --width "$width" --set comp=80 >"$out" 2>&1 &
pid=$!

for _ in $(seq 100); do
    xdotool search --name '^Quillarex$' >/dev/null 2>&1 && break
    sleep 0.1
done
sleep 1.5 # the editor opens, resizes and paints

# A canvas pixel of the art on the screen: the window sits at the origin and
# shows the canvas from (68, 100), scaled to its width.
at() { awk -v x="$1" -v y="$2" -v w="$width" 'BEGIN { s = w / 1864; printf "%d %d", (x - 68) * s, (y - 100) * s }'; }

# The Opto key of the compressor model row.
xdotool mousemove $(at 866 926) click 1
sleep 0.3

# The drive knob, dragged 100 pixels up.
read -r x y <<<"$(at 331 611)"
xdotool mousemove "$x" "$y" mousedown 1
for step in $(seq 10 10 100); do
    xdotool mousemove "$x" $((y - step))
    sleep 0.02
done
xdotool mouseup 1
sleep 0.3

# The top-frequency selector, one wheel notch up.
xdotool mousemove $(at 1191 487) click 4
sleep 0.3

# The compression knob's menu (this host offers none of its own): the value,
# then "Reset to default".
xdotool mousemove $(at 866 628) click 3
sleep 1
xdotool key Down
sleep 0.3
xdotool key Return
sleep 0.3

# The keyboard: a click on the bare panel, then Tab to the 13th control of
# the panel order (tape), two steps up, one more Tab (compOn) and Space.
xdotool mousemove $(at 150 150) click 1
sleep 0.3
for _ in $(seq 13); do xdotool key Tab; sleep 0.05; done
xdotool key Up Up Tab space

wait "$pid"
cat "$out"

value() { awk -v id="$1" '$1 == id { print $3 }' "$out"; }
fail=0
check() {
    if awk -v v="$(value "$1")" -v lo="$2" -v hi="$3" 'BEGIN { exit !(v >= lo && v <= hi) }'; then
        echo "ok: $1 = $(value "$1")"
    else
        echo "FAILED: $1 = $(value "$1"), expected $2 to $3"
        fail=1
    fi
}
check compMode 1 1   # was Series (2)
check drive 50 100   # was 35
check topFreq 5 5    # was 10 kHz (index 4)
check comp 30 30     # set to 80, reset from the menu
check tape 37 37     # was 35, two steps of 1 %
check compOn 0 0     # was on
exit $fail
