#!/usr/bin/env bash
# The app on PipeWire's JACK, as most current desktops run it: a PipeWire
# daemon of the test's own (its own runtime folder, no session manager, its
# dummy driver forced to 64 frames at 48 kHz) with a silent stereo sink and
# source in place of a sound card, and the app started through pw-jack with no
# settings yet, on a virtual display. It must choose JACK,
# show its ports, pass the demo vocal, and remember the JACK device.
#   pipewire.sh APP JACK_TEST_CLIENT VOCAL_WAV OUTPUT_DIR
# OUTPUT_DIR keeps the logs and a PNG of the window.
set -euo pipefail
source "$(dirname "$0")/../support/processes.sh"
source "$(dirname "$0")/app.sh"
export LC_ALL=C
app=$1 client=$2 vocal=$3 out=$4

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 2000x1400x24" "$0" "$@"
fi
for program in pipewire pw-jack pw-cli pw-metadata jack_lsp xdotool import; do
    command -v "$program" >/dev/null || { echo "FAILED: $program is missing (scripts/install-packages.sh)"; exit 1; }
done
# Every JACK client below, the app's included, loads PipeWire's libjack.
case ${LD_LIBRARY_PATH:-} in
    *pipewire-0.3/jack*) ;;
    *) exec pw-jack "$0" "$@" ;;
esac

out=$(freshOutputFolder "$out")
mkdir -m 700 "$out/runtime"
mkdir "$out/config"
# The daemon's socket in a folder of the test's own, so that a user's
# PipeWire is neither used nor disturbed; no session bus, so that nothing
# launches one behind the test's back.
export XDG_RUNTIME_DIR=$out/runtime XDG_CONFIG_HOME=$out/config
export DBUS_SESSION_BUS_ADDRESS=unix:path=$out/runtime/no-bus
settings=$XDG_CONFIG_HOME/quillarex/Quillarex.settings

pipewire_pid=''
trap 'stop "$app_pid"; stop "$pipewire_pid"' EXIT
trap 'exit 1' INT TERM HUP

pipewire >"$out/pipewire.log" 2>&1 &
pipewire_pid=$!
within 10 pw-cli info 0 >/dev/null 2>&1 || fatal "PipeWire did not start (see $out/pipewire.log)"
pw-metadata -n settings 0 clock.force-rate 48000 >/dev/null
pw-metadata -n settings 0 clock.force-quantum 64 >/dev/null

# A sound card's two sides, as a session manager would set them up: the
# framework's JACK device needs another client's ports to connect to.
# PipeWire 0.3.65 gives an output-side node one port fewer than its channels,
# so the two-channel source is a mono microphone there, as on many desktops.
nodeId() { pw-cli ls Node | awk -v name="node.name = \"$1\"" '/^\tid / { id = $2 + 0 } index($0, name) { print id }'; }
nodeExists() { [ -n "$(nodeId "$1")" ]; }
addDevice() {
    local name=$1 class=$2 direction=$3 id
    pw-cli create-node adapter "{ factory.name=support.null-audio-sink node.name=$name media.class=$class
                                  object.linger=true audio.position=[FL FR] }" >/dev/null
    within 5 nodeExists "$name" || fatal "no PipeWire node $name"
    id=$(nodeId "$name")
    pw-cli set-param "$id" PortConfig "{ \"direction\": \"$direction\", \"mode\": \"dsp\",
        \"format\": { \"mediaType\": \"audio\", \"mediaSubtype\": \"raw\", \"format\": \"F32P\",
                      \"rate\": 48000, \"channels\": 2, \"position\": [ \"FL\", \"FR\" ] } }" >/dev/null
}
addDevice qx-speakers Audio/Sink Input
addDevice qx-microphone Audio/Source Output
devicePorts() { jack_lsp 2>/dev/null | grep '^qx-' | sort | paste -sd' '; }
devicePortsUp() { [ "$(devicePorts | wc -w)" -ge 3 ]; }
within 10 devicePortsUp || fatal "device ports on PipeWire's JACK: '$(devicePorts)'"
devices=$(devicePorts)
ok "PipeWire $(pipewire --version | awk '/libpipewire/ { print $NF; exit }'): dummy driver, 48 kHz, 64 frames; $devices"

startApp
# Both outputs, and an input for each of the microphone's ports.
appPortsUp() { appPorts | grep -c '^Quillarex:in_1 .*Quillarex:out_1 Quillarex:out_2$' >/dev/null; }
within 30 appPortsUp && ok "first start on PipeWire chose JACK: $(appPorts)" || fatal "the app's JACK ports: '$(appPorts)'"
within 10 titleIs Quillarex && ok "title \"$(title)\"" || bad "title \"$(title)\""

# The test client's recordings are not aligned to the sample on PipeWire's
# JACK without a session manager, even through an empty client, so this checks
# that the sound passes, at the period asked for; the sound itself is checked
# against the offline render on jackd2 (tests/standalone/jack.sh).
if through=$("$client" soak Quillarex "$vocal" 10); then
    grep -c ' at 64 frames' <<<"$through" >/dev/null && ok "sound through the app: $through" ||
        bad "not at 64 frames: $through"
else
    bad "no sound through the app: $through"
fi

capture pipewire
quitApp
grep -qE 'deviceType=("|&quot;)JACK' "$settings" && ok "settings saved with the JACK device" || bad "no JACK device in $settings"
exit "$fail"
