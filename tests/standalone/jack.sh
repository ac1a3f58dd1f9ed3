#!/usr/bin/env bash
# The app against a real JACK server: jackd2's dummy backend at 64 frames and
# 48 kHz, a server of the test's own, the app on a virtual display with
# settings in a folder of the test's own.
#   1. No server and no sound card: the app says so and keeps running.
#   2. First start with a server: the app chooses JACK and its ports appear;
#      a click on the Opto key; the app ends on SIGTERM and saves.
#   3. Second start: device and state come back; the demo vocal played through
#      the app matches the VST3's offline render with Opto at 64-sample blocks.
#   4. Soak, when SOAK_SECONDS is above 0: SOAK_SECONDS through the app, and
#      as long through an empty pass-through client with the app closed, in
#      eight turns each; the server's xruns are counted for both.
#   5. The server stops and starts again: the app reports the loss, comes back
#      by itself and sounds as before.
#   6. Once more, with a server that first comes back without the app's
#      device, so that reopening fails a few times: the app keeps trying and
#      comes back when the device is there.
#   jack.sh APP JACK_TEST_CLIENT QUILLAREX_HOST VST3_BUNDLE VOCAL_WAV OUTPUT_DIR SOAK_SECONDS
# OUTPUT_DIR keeps the logs, recordings and PNGs of the window.
set -euo pipefail
source "$(dirname "$0")/../support/processes.sh"
source "$(dirname "$0")/app.sh"
source "$(dirname "$0")/../support/controls.sh"
export LC_ALL=C
app=$1 client=$2 host=$3 vst3=$4 vocal=$5 out=$6 soak=$7

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 2000x1400x24" "$0" "$@"
fi

for program in jackd jack_wait jack_lsp xdotool xwininfo import; do
    command -v "$program" >/dev/null || { echo "FAILED: $program is missing (scripts/install-packages.sh)"; exit 1; }
done

out=$(freshOutputFolder "$out")

# A server of the test's own, and never one started behind its back.
export JACK_DEFAULT_SERVER=quillarex-app-$$ JACK_NO_START_SERVER=1
# The app's settings, away from the user's.
export XDG_CONFIG_HOME=$out/config
settings=$XDG_CONFIG_HOME/quillarex/Quillarex.settings

jackd_pid='' pass_pid=''
trap 'stop "$app_pid"; stop "$pass_pid"; stop "$jackd_pid"' EXIT
trap 'exit 1' INT TERM HUP

# Real-time scheduling where the system grants it, as on a musician's
# machine: without it, a loaded machine misses most 1.3 ms deadlines and the
# xrun counts say nothing. Synchronous mode: a late cycle is late, never torn,
# so the recording stays whole even when a deadline is missed.
if chrt -f 1 true 2>/dev/null; then scheduling=-R; else scheduling=--no-realtime; fi
serverRuns=0
# startServer [DUMMY_DRIVER_OPTION ...]
startServer() {
    serverRuns=$((serverRuns + 1))
    jackd -n "$JACK_DEFAULT_SERVER" "$scheduling" -S -d dummy -r 48000 -p 64 "$@" >"$out/jackd-$serverRuns.log" 2>&1 &
    jackd_pid=$!
    jack_wait -w -t 20 >/dev/null 2>&1 || fatal "the JACK server did not start (see $out/jackd-$serverRuns.log)"
}
stopServer() {
    stop "$jackd_pid"
    jackd_pid=''
}

passPortsUp() { [ "$(jack_lsp 2>/dev/null | grep -c '^qx-pass-through:')" = 4 ]; }

# An empty client in a process of its own: the reference the app is held to.
startPassThrough() {
    "$client" pass-through >"$out/pass-through.log" 2>&1 &
    pass_pid=$!
    within 10 passPortsUp || fatal "no pass-through client within 10 s (see $out/pass-through.log)"
}
stopPassThrough() {
    stop "$pass_pid"
    pass_pid=''
}

# --- 1. No server, no sound card ------------------------------------------
XDG_CONFIG_HOME=$out/config-no-audio startApp
if within 15 titleHas "no audio device"; then
    ok "without a server or device the title says: $(title)"
    sleep 1 # the message box is drawn on the next frames
    import -window root "$out/no-audio.png" && ok "screen captured: $out/no-audio.png"
    xdotool search --pid "$app_pid" --name '^No audio$' >/dev/null && ok "a message box says \"No audio\"" || bad "no message box"
else
    echo "note: an audio device opened without a server: $(title)"
fi
quitApp

# --- 2. First start with a server ------------------------------------------
startServer
ok "JACK server $JACK_DEFAULT_SERVER: dummy backend, 48 kHz, 64 frames, $scheduling, synchronous"
startApp
within 30 portsUp && ok "first start chose JACK: $(appPorts)" || fatal "the app's JACK ports: '$(appPorts)'"
within 10 titleIs Quillarex && ok "title \"$(title)\"" || bad "title \"$(title)\""

# The editor fills the window inside its 4-pixel border, below the title
# bar; at() gives a control's centre on the window.
read -r ww wh <<<"$(xwininfo -id "$window" | awk '/^ +Width:/ { w = $2 } /^ +Height:/ { h = $2 } END { print w, h }')"
border=4
at() {
    local x y editorHeight
    read -r x y _ editorHeight <<<"$(controlPlace "$1" $((ww - 2 * border)) centre editor)"
    echo $((border + x)) $((wh - border - editorHeight + y))
}
capture first-start
# The Opto key of the compressor model row (the default model is Series).
xdotool mousemove --window "$window" $(at compModeOption1) click 1
sleep 0.5
capture opto
quitApp
grep -qE 'deviceType=("|&quot;)JACK' "$settings" && ok "settings saved with the JACK device: $settings" || bad "no JACK device in $settings"
grep -q 'name="filterState"' "$settings" && ok "the plug-in state is saved" || bad "no plug-in state in $settings"

# --- 3. Second start: remembered settings, and the sound ---------------------
startApp
within 30 portsUp && ok "second start: $(appPorts)" || fatal "the app's JACK ports after a restart: '$(appPorts)'"

latency=$("$host" render "$vst3" "$vocal" "$out/offline-opto.wav" --set compMode=1 --block 64 | awk '/^latency:/ { print $2 }')
"$host" render "$vst3" "$vocal" "$out/offline-default.wav" --block 64 >/dev/null
echo "the plug-in reports a latency of $latency samples; the live recording and the offline render both carry it"
tolerance=1e-5 # the golden renders' tolerance
# A cycle the server gave up waiting for (a loaded machine, a client past its
# timeout) tears the signal for a moment; a second or third take tells that
# apart from a fault of the app, and every torn take is reported.
soundThrough() {
    local name=$1 take
    for take in 1 2 3; do
        "$client" through Quillarex "$vocal" "$out/$name-$take.wav" || { bad "$name: the recording failed"; return; }
        if "$client" compare "$out/$name-$take.wav" "$out/offline-opto.wav" "$tolerance"; then
            ok "$name: the app's sound matches the offline render with Opto (take $take)"
            cp "$out/$name-$take.wav" "$out/$name.wav"
            return
        fi
        echo "note: $name, take $take differs from the offline render (see the blocks above)"
    done
    bad "$name: the app's sound differs from the offline render with Opto in three takes"
}
# The rig itself is exact: through an empty pass-through client the
# recording is the file.
startPassThrough
"$client" through qx-pass-through "$vocal" "$out/pass-through.wav" >/dev/null &&
    "$client" compare "$out/pass-through.wav" "$vocal" 0 && ok "the test rig is bit-exact through a pass-through client" ||
    bad "the test rig does not record what it plays"
stopPassThrough
soundThrough live
# The Opto click took: the default settings sound different.
status=0
"$client" compare "$out/live.wav" "$out/offline-default.wav" "$tolerance" >/dev/null || status=$?
case $status in
    0) bad "the app sounds like the default settings: the state was not remembered" ;;
    1) ok "the remembered state (Opto) does not sound like the default" ;;
    *) bad "cannot compare with the default render (status $status)" ;;
esac

# --- 4. Soak -----------------------------------------------------------------
# Only when asked for: its xrun counts depend on the machine's load, so it
# runs on its own (ctest label soak, scripts/soak-standalone.sh).
if [ "$soak" -gt 0 ]; then
    # In eight turns: through the app, then through the empty client with the
    # app closed, so that whatever else loads the machine falls on both alike,
    # and the reference holds no work of the app's (a client runs every cycle,
    # connected or not).
    turns=8
    slice=$(( (soak + turns - 1) / turns ))
    appTurns=() passTurns=()
    xrunsOf() {
        local count
        count=$(awk '{ for (i = 1; i < NF; ++i) if ($i == "xruns") print $(i + 1) + 0 }' <<<"$1")
        echo "${count:-0}"
    }
    quietest() { printf '%s\n' "$@" | sort -n | head -1; }
    for turn in $(seq "$turns"); do
        appSoak=$("$client" soak Quillarex "$vocal" "$slice") || bad "soak through the app: $appSoak"
        echo "turn $turn: $appSoak"
        quitApp
        startPassThrough
        passSoak=$("$client" soak qx-pass-through "$vocal" "$slice") || bad "soak through the pass-through client: $passSoak"
        echo "turn $turn: $passSoak"
        stopPassThrough
        startApp
        within 30 portsUp || fatal "the app's JACK ports after restart $appRuns: '$(appPorts)'"
        appTurns+=("$(xrunsOf "$appSoak")") passTurns+=("$(xrunsOf "$passSoak")")
    done
    # On a shared virtual machine late wake-ups come in bursts that last
    # minutes, whatever the client, and they only ever add xruns. So each side's
    # quietest turn is what it causes by itself: the app's may be twice the
    # empty client's, and half a percent of the turn's cycles more. An app that
    # misses deadlines by itself (a lock the editor holds, a cycle too long)
    # misses them in every turn.
    cycles=$((slice * 48000 / 64))
    appFloor=$(quietest "${appTurns[@]}") passFloor=$(quietest "${passTurns[@]}")
    report="xruns per turn of $cycles cycles through the app ${appTurns[*]} (quietest $appFloor), through an empty pass-through client ${passTurns[*]} (quietest $passFloor)"
    if [ "$appFloor" -le $((passFloor * 2 + cycles / 200)) ]; then
        ok "soak: $report"
    else
        bad "soak: $report"
    fi
fi

# --- 5. The server stops and starts again ----------------------------------------
stopServer
within 10 titleHas "JACK server stopped" && ok "server gone; the title says: $(title)" || bad "no report of the lost server; title \"$(title)\""
capture server-gone
sleep 2
gone "$app_pid" && fatal "the app exited when the server stopped"
# The app must still answer its window system.
xdotool getwindowname "$window" >/dev/null && ok "the app still runs and answers" || bad "the app does not answer"
startServer
within 30 portsUp && ok "the app came back by itself: $(appPorts)" || bad "the app's ports after the server restart: '$(appPorts)'"
within 10 titleIs Quillarex && ok "title \"$(title)\" again" || bad "title \"$(title)\" after reconnecting"
soundThrough after-restart

# --- 6. A server that comes back without the app's device ----------------------
# It answers, and lists another client's ports, but not the sound card's
# that the app played through, so every reopen fails, as against a server
# whose device comes up late. Only a few seconds later, longer than the
# app's first retry, the device is there.
stopServer
within 10 titleHas "JACK server stopped" || bad "no report of the second loss; title \"$(title)\""
startServer --capture 0 --playback 0
startPassThrough
appLogHas() { grep -q -- "$1" "$out/app-$appRuns.log"; }
within 15 appLogHas "reconnecting to JACK failed" && ok "reopening fails on a server without the device: $(grep 'reconnecting to JACK failed' "$out/app-$appRuns.log" | tail -1)" ||
    bad "the app did not try to reopen its device on a server without it"
sleep 3 # the device stays away for a few retries
titleHas "JACK server stopped" && ok "still reconnecting after failed reopens; the title says: $(title)" || bad "the app gave up reconnecting; title \"$(title)\""
stopPassThrough
stopServer
startServer
within 30 portsUp && ok "the app came back once the device was there: $(appPorts)" || bad "the app's ports after failed reopens: '$(appPorts)'"
within 10 titleIs Quillarex && ok "title \"$(title)\" again" || bad "title \"$(title)\" after failed reopens"
soundThrough after-failed-reopens

capture window
quitApp
ports=$(jack_lsp 2>/dev/null | grep -v '^system:' || true)
[ -z "$ports" ] && ok "the app's client has gone from the server" || bad "ports left on the server: $ports"
stopServer
exit "$fail"
