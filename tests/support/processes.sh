# Shell helpers for the tests that start servers and programs of their own;
# sourced, not run.

# Runs a check every 0.1 s until it holds or the seconds run out.
within() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}
gone() { ! kill -0 "$1" 2>/dev/null; }

# Ends a process the test started: politely, then for sure.
stop() {
    local pid=$1
    [ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null || return 0
    within 10 gone "$pid" || kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

fail=0
ok() { echo "ok: $*"; }
bad() { echo "FAILED: $*"; fail=1; }
