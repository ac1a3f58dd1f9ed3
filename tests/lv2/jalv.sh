#!/usr/bin/env bash
# The LV2 UI in a third-party host: jalv.gtk3 embeds the editor through suil,
# on a JACK server of the test's own (the dummy backend, no sound card). The
# editor must appear at its size, a click on the Opto key and a knob drag must
# reach the plug-in, and closing the window as a window manager does must end
# jalv cleanly. The values are the ones the plug-in reports: it sends its UI a
# patch:Set for every parameter that changed, which jalv's --dump prints.
#   jalv.sh LV2_BUNDLE LV2_URI OUTPUT_DIR QUILLAREX_HOST VST3_BUNDLE
# OUTPUT_DIR keeps jalv's and jackd's logs and a PNG of jalv's window; the
# host tool says where the editor puts the controls the test clicks.
set -euo pipefail
source "$(dirname "$0")/../support/processes.sh"
source "$(dirname "$0")/../support/controls.sh"
export LC_ALL=C
lv2=$1 uri=$2 out=$3 host=$4 vst3=$5

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 2000x1200x24" "$0" "$@"
fi

for program in jalv.gtk3 jackd jack_wait jack_lsp xdotool xwininfo import python3; do
    command -v "$program" >/dev/null || { echo "FAILED: $program is missing (scripts/install-packages.sh)"; exit 1; }
done

width=1600 height=927 # the editor's size when it opens
mkdir -p "$out"
rm -f "$out/jalv.log" "$out/jalv.err" "$out/jackd.log" "$out/jalv-window.png"

# A server of the test's own, and never one started behind its back: a JACK
# client starts the default server when it finds none.
export JACK_DEFAULT_SERVER=quillarex-jalv-$$ JACK_NO_START_SERVER=1
# Only the bundle under test, never ~/.lv2; and GTK leaves the user's
# settings alone.
export LV2_PATH="$(dirname "$lv2")" GSETTINGS_BACKEND=memory

jackd_pid='' jalv_pid=''
trap 'stop "$jalv_pid"; stop "$jackd_pid"' EXIT
trap 'exit 1' INT TERM HUP

fatal() {
    echo "FAILED: $*"
    echo "--- jalv's stderr"; cat "$out/jalv.err" 2>/dev/null || true
    exit 1
}

jackd -n "$JACK_DEFAULT_SERVER" --no-realtime -d dummy -r 48000 -p 1024 >"$out/jackd.log" 2>&1 &
jackd_pid=$!
jack_wait -w -t 20 >/dev/null 2>&1 || fatal "the JACK server did not start (see $out/jackd.log)"
ok "JACK server $JACK_DEFAULT_SERVER with the dummy backend"

# stdbuf: the dump must reach the file while jalv runs, not at its exit.
stdbuf -oL jalv.gtk3 --dump "$uri" >"$out/jalv.log" 2>"$out/jalv.err" &
jalv_pid=$!

# jalv's window, and in it the editor's own: the deepest window of the tree,
# below jalv's menu bar and suil's socket.
top='' editor=''
editorShown() {
    gone "$jalv_pid" && fatal "jalv exited while opening"
    top=$(xdotool search --all --pid "$jalv_pid" --name '^Quillarex$' 2>/dev/null | head -1)
    [ -n "$top" ] && editor=$(embeddedWindow "$top")
}
size() { xwininfo -id "$1" | awk '/^ +Width:/ { w = $2 } /^ +Height:/ { h = $2 } END { print w "x" h }'; }
atSize() { [ "$(size "$editor")" = "${width}x$height" ]; }

within 30 editorShown || fatal "no editor window in jalv's window within 30 s"
if within 10 atSize; then
    ok "the editor shows in jalv's window ($(size "$top")) at ${width}x$height"
else
    fatal "the editor is $(size "$editor"), not ${width}x$height"
fi

# The last value of a parameter that the plug-in reported to its UI.
reported() {
    awk -v property="<$uri:$1>" '
        /^## / { fromPlugin = /Plugin => UI/ }
        fromPlugin && $1 == "patch:property" { this = $2 == property }
        fromPlugin && this && $1 == "patch:value" { split($2, quoted, "\""); value = quoted[2]; this = 0 }
        END { print value }' "$out/jalv.log"
}
reportedIn() { awk -v v="$(reported "$1")" -v lo="$2" -v hi="$3" 'BEGIN { exit !(v != "" && v >= lo && v <= hi) }'; }

at() { controlPlace "$1" "$width" centre; }

# The Opto key of the compressor model row (the default model is Series).
xdotool mousemove --window "$editor" $(at compModeOption1) click 1
within 10 reportedIn compMode 1 1 || bad "no compMode = 1 reported within 10 s of the click"

# The drive knob (default 35), dragged 100 pixels up.
read -r x y <<<"$(at drive)"
xdotool mousemove --window "$editor" "$x" "$y" mousedown 1
for step in $(seq 10 10 100); do
    xdotool mousemove --window "$editor" "$x" $((y - step))
    sleep 0.02
done
xdotool mouseup 1
within 10 reportedIn drive 50 100 || bad "no drive of 50 or more reported within 10 s of the drag"

import -window "$top" "$out/jalv-window.png" && ok "window captured: $out/jalv-window.png" || bad "cannot capture the window"

# Close the window as a window manager does when the user closes it.
python3 - "$top" <<'EOF' || bad "cannot send WM_DELETE_WINDOW"
import ctypes, sys
x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

class XEvent(ctypes.Union):
    _fields_ = [("message", ClientMessage), ("pad", ctypes.c_long * 24)]

display = x11.XOpenDisplay(None)
event = XEvent()
event.message.type = 33  # ClientMessage
event.message.window = int(sys.argv[1])
event.message.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.message.format = 32
event.message.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
sent = x11.XSendEvent(display, event.message.window, 0, 0, ctypes.byref(event))
x11.XCloseDisplay(display)  # flushes
sys.exit(0 if sent else 1)
EOF

if within 15 gone "$jalv_pid"; then
    status=0
    wait "$jalv_pid" || status=$?
    jalv_pid=''
    [ "$status" -eq 0 ] && ok "jalv exits with status 0 when its window is closed" || bad "jalv exits with status $status"
else
    bad "jalv still runs 15 s after its window was closed"
fi
# GTK reports X errors and failed checks on stderr; a clean close has none.
if grep -E 'CRITICAL|X Window System error|Segmentation|Aborted' "$out/jalv.err"; then
    bad "errors on jalv's stderr"
fi
if jack_lsp 2>/dev/null | grep -q .; then
    ports=$(jack_lsp 2>/dev/null | grep -v '^system:' || true)
    [ -z "$ports" ] && ok "jalv's JACK client has gone" || bad "ports left on the server: $ports"
else
    bad "the JACK server does not answer after jalv's exit"
fi

compMode=$(reported compMode) drive=$(reported drive)
reportedIn compMode 1 1 && ok "compMode = $compMode (Opto; was Series)" || bad "compMode = '$compMode', expected 1 (Opto)"
reportedIn drive 50 100 && ok "drive = $drive (was 35)" || bad "drive = '$drive', expected 50 to 100"
# Nothing else moved: the click and the drag hit their own controls only.
others=$(awk '/^\tpatch:property / { print $2 }' "$out/jalv.log" | sed "s|^<$uri:||; s|>$||" | sort -u | grep -vxE 'compMode|drive' || true)
[ -z "$others" ] && ok "no other parameter changed" || bad "other parameters changed: $(paste -sd' ' <<<"$others")"

stop "$jackd_pid" && jackd_pid=''
exit "$fail"
