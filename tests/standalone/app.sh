# Shell helpers for the tests that run the app on a virtual display; sourced
# after tests/support/processes.sh. They use the caller's $app (the binary)
# and $out (its logs, app-N.log, and PNGs), and keep the running app in
# $app_pid and its window in $window.

app_pid='' window='' appRuns=0

# Empties the test's output folder, makes it and prints its absolute path:
# the app ignores a relative XDG_CONFIG_HOME, as the XDG rules ask, and would
# use the user's own settings.
freshOutputFolder() { rm -rf "$1" && mkdir -p "$1" && (cd "$1" && pwd); }

fatal() {
    echo "FAILED: $*"
    for log in "$out"/app-*.log; do [ -f "$log" ] && { echo "--- $log"; tail -20 "$log"; }; done
    exit 1
}

# Starts the app with no arguments and waits for its window.
startApp() {
    appRuns=$((appRuns + 1))
    "$app" >"$out/app-$appRuns.log" 2>&1 &
    app_pid=$!
    within 60 windowShown || fatal "no app window within 60 s (run $appRuns)"
}
# Ends the app as a session manager does; it must save and exit cleanly.
quitApp() {
    kill -TERM "$app_pid"
    if within 20 gone "$app_pid"; then
        local status=0
        wait "$app_pid" || status=$?
        [ "$status" -eq 0 ] && ok "the app exits with status 0 on SIGTERM" || bad "the app exits with status $status on SIGTERM"
    else
        bad "the app still runs 20 s after SIGTERM"
        kill -KILL "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
    fi
    app_pid=''
}

windowShown() {
    gone "$app_pid" && fatal "the app exited while starting (run $appRuns)"
    window=$(xdotool search --all --onlyvisible --pid "$app_pid" --name '^Quillarex' 2>/dev/null | head -1)
    [ -n "$window" ]
}
title() { xdotool getwindowname "$window"; }
titleIs() { [ "$(title)" = "$1" ]; }
titleHas() { title | grep -q -- "$1"; }
# The app's JACK ports, as jack_lsp lists them on the current server.
appPorts() { jack_lsp 2>/dev/null | grep '^Quillarex:' | sort | paste -sd' '; }
portsUp() { [ "$(appPorts)" = "Quillarex:in_1 Quillarex:in_2 Quillarex:out_1 Quillarex:out_2" ]; }
capture() { import -window "$window" "$out/$1.png" && ok "window captured: $out/$1.png" || bad "cannot capture the window"; }
