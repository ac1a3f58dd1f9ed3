#!/usr/bin/env bash
# Runs a Windows program under Wine in the project's own prefix,
# build-windows/wine (WINEPREFIX overrides it), made on first use. No Mono or
# Gecko is installed into it and Wine's debug output is off.
#   scripts/wine.sh PROGRAM.exe [ARGUMENTS...]
set -euo pipefail
export WINEPREFIX=${WINEPREFIX:-$(cd "$(dirname "$0")/.." && pwd)/build-windows/wine}
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all
export WINEARCH=win64
# Debian installs the 64-bit loader outside PATH; /usr/bin/wine would look
# for the 32-bit one too.
wine=/usr/lib/wine/wine64

# Parallel tests make the prefix once: the first takes the lock, the others
# wait for it.
if [ ! -f "$WINEPREFIX/.quillarex-ready" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    exec 9>"$WINEPREFIX.lock"
    flock 9
    if [ ! -f "$WINEPREFIX/.quillarex-ready" ]; then
        "$wine" wineboot --init >/dev/null 2>&1
        wineserver --wait
        touch "$WINEPREFIX/.quillarex-ready"
    fi
    exec 9>&-
fi

exec "$wine" "$@"
