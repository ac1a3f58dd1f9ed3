#!/usr/bin/env bash
# The plug-in in a real DAW: a headless Ardour (ardour7-lua) runs
# ardour-session.lua, which builds a session around the demo vocal with the
# VST3 on a mono track and the LV2 on a stereo track, exports, saves, reopens
# and exports again. The exports must carry processed audio, survive the
# session's save unchanged, and line up with the vocal: with every stage off
# they must equal it, Ardour having compensated the latency the plug-in
# reports. Skipped when Ardour is not installed.
#   ardour.sh TEST_TOOL QUILLAREX_HOST VST3_BUNDLE LV2_BUNDLE LV2_URI DEMO_VOCAL
set -euo pipefail
export LC_ALL=C
tool=$1 host=$2 vst3=$3 lv2=$4 uri=$5 vocal=$6
here=$(cd "$(dirname "$0")" && pwd)

lua=$(command -v ardour7-lua || true)
scanner=/usr/lib/ardour7/ardour-vst3-scanner
if [ -z "$lua" ] || [ ! -x "$scanner" ]; then
    echo "SKIPPED: Ardour 7 is not installed (ardour7-lua; scripts/install-packages.sh installs it)"
    exit 77
fi

work=$(mktemp -d)
[ -n "${ARDOUR_TEST_KEEP:-}" ] && echo "keeping $work" || trap 'rm -rf "$work"' EXIT

fail=0
ok() { echo "ok: $*"; }
bad() { echo "FAILED: $*"; fail=1; }

# Ardour keeps its configuration, caches and plug-in search in the home
# folder: a private one, so that only the bundles under test are found and
# the user's settings are neither read nor touched.
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
mkdir -p "$HOME" "$XDG_CONFIG_HOME/ardour7/export"
export VST3_PATH=$(dirname "$vst3")
export LV2_PATH="$(dirname "$lv2"):$work/presets"

# The headless interpreter only reads the VST3 cache, it does not scan; the
# scan is Ardour's own scanner, as the GUI runs it on a new bundle.
LD_LIBRARY_PATH=/usr/lib/ardour7 "$scanner" -q "$vst3" || bad "Ardour's VST3 scanner failed on $vst3"
vst3uid=$(grep -ho 'uid="[0-9A-F]*"' "$XDG_CACHE_HOME"/ardour7/vst/*.v3i 2>/dev/null | head -1 | cut -d'"' -f2)

# Exports as 32-bit float WAV at the session rate.
cat >"$XDG_CONFIG_HOME/ardour7/export/quillarex-test.preset" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<ExportPreset id="0e9d3b7a-5c1f-4d2e-9a51-7b6c3e2f1a80" name="Quillarex test">
  <ExportFormat id="20b4ab09-6452-4cb3-bd66-b921cdbd2942"/>
  <ExportFilename>
    <Folder relative="0" path="/tmp"/>
    <Field name="label" enabled="1"/>
    <Field name="session" enabled="0"/>
    <Field name="snapshot" enabled="0"/>
    <Field name="timespan" enabled="0"/>
    <Field name="revision" enabled="0"/>
    <Field name="time" enabled="0" value="T_None"/>
    <Field name="date" enabled="0" value="D_None"/>
  </ExportFilename>
</ExportPreset>
XML

# The LV2 settings reach the plug-in as presets holding its state blob, as a
# host restores a session.
mkdir -p "$work/presets/quillarex-test.lv2"
statePreset() {
    cat >>"$work/presets/quillarex-test.lv2/manifest.ttl" <<TTL
<urn:quillarex-test:$1>
	a <http://lv2plug.in/ns/ext/presets#Preset> ;
	<http://lv2plug.in/ns/lv2core#appliesTo> <$uri> ;
	<http://www.w3.org/2000/01/rdf-schema#label> "$2" ;
	<http://lv2plug.in/ns/ext/state#state> [ <$uri:StateString> "$3" ] .

TTL
}
statePreset settings "Quillarex test settings" "$("$tool" state preMode=1 drive=55 compMode=1 comp=60 top=3 air=250 airMode=1 output=-2)"
statePreset dry "Quillarex test dry" "$("$tool" state preOn=0 tapeOn=0 compOn=0 toneOn=0 dsOn=0 airOn=0)"

"$tool" stereo "$vocal" "$work/vocal-stereo.wav"
cp "$vocal" "$work/vocal.wav"

# Ardour 7.3's headless interpreter corrupts its own heap now and then while
# exporting: with no plug-in in the session at all, about one export in six
# ends in a crash, in the export or later in the same process, and the more
# exports one process runs the likelier it dies. So every run after the
# setup exports a single track, and a run that dies on a signal is retried
# from a copy of the session as it was before the run. Failed checks are
# never retried.
# The plug-in in Ardour's process opens an X display, the framework's
# default :0 when none is set; a display of its own for each run keeps
# another test's virtual display on :0, started and stopped meanwhile, from
# taking Ardour down with it.
runStage() {
    local stage=$1 attempt status
    for attempt in 1 2 3 4 5 6 7 8; do
        rm -rf "$work/before" && { [ ! -d "$work/quillarex" ] || cp -a "$work/quillarex" "$work/before"; }
        status=0
        (cd "$work" && xvfb-run -a -s "-screen 0 640x480x24" timeout 300 "$lua" "$here/ardour-session.lua" "$stage" "$work" "$work/vocal.wav" "$work/vocal-stereo.wav" "$vst3uid" "$uri") >"$work/$stage.log" 2>&1 || status=$?
        [ "$status" -ge 128 ] && [ "$status" -ne 137 ] && [ "$attempt" -lt 8 ] || break
        echo "  $stage: Ardour died on signal $((status - 128)), retrying"
        rm -rf "$work/quillarex" && { [ ! -d "$work/before" ] || mv "$work/before" "$work/quillarex"; }
    done
    [ "$status" -eq 0 ] && grep -q "^done: $stage" "$work/$stage.log"
}

for stage in create setup reopened-vst3 reopened-lv2 dry-vst3 dry-lv2; do
    start=$(date +%s.%N)
    if ! runStage "$stage"; then
        cat "$work/$stage.log"
        echo "FAILED: Ardour's $stage run did not finish"
        exit 1
    fi
    { grep -E '^(rate|found|latency|exported):' "$work/$stage.log" || true; } | sed "s/^/  $stage: /"
    echo "  $stage: $(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }') s"
done

# --- Checks -------------------------------------------------------------------

# Found by the scanner: the VST3 from its bundle under test, the LV2 by its URI.
grep -q "^found: VST3 Quillarex $vst3/" "$work/setup.log" && ok "Ardour lists the VST3 from $vst3" || bad "Ardour does not list the VST3 (uid \"$vst3uid\")"
grep -q "^found: LV2 Quillarex $uri$" "$work/setup.log" && ok "Ardour lists the LV2 $uri" || bad "Ardour does not list the LV2"

# The latency Ardour reads from each plug-in is the one the VST3 reports to
# our own host at the vocal's rate.
rate=$(awk '/^rate:/ { print $2 }' "$work/create.log")
expected=$("$host" info "$vst3" | awk -v r="$rate" '/^latency:/ && $2 == r { print $4 }')
for track in "Vocal VST3" "Vocal LV2"; do
    got=$(awk -v t="$track" '$0 ~ "^latency: " t " " { print $NF; exit }' "$work/setup.log")
    if [ -n "$got" ] && [ "$got" -gt 0 ] && [ "$got" = "$expected" ]; then
        ok "$track: Ardour sees $got samples of latency"
    else
        bad "$track: Ardour sees \"$got\" samples of latency, the plug-in reports \"$expected\""
    fi
done

# Prints the largest difference; fails above the limit.
agree() {
    local what=$1 a=$2 b=$3 limit=$4 line
    line=$("$tool" compare "$a" "$b" | grep '^max_abs_diff') || { bad "$what: cannot compare"; return; }
    if awk -v d="$(awk '{ print $2 }' <<<"$line")" -v l="$limit" 'BEGIN { exit !(d <= l) }'; then
        ok "$what: $line"
    else
        bad "$what: $line (limit $limit)"
    fi
}

for kind in vst3 lv2; do
    first=$work/first-$kind.wav
    # Processed: audible, and not the vocal passed through.
    if "$tool" compare "$first" "$work/vocal-stereo.wav" >"$work/compare" &&
       awk '/^peak/ { p = $2 } /^max_abs_diff/ { d = $2 } END { exit !(p > 0.01 && d > 0.01) }' "$work/compare"; then
        ok "$kind export is processed: $(paste -sd' ' "$work/compare" | cut -d' ' -f5-8)"
    else
        bad "$kind export is silent or unprocessed: $(paste -sd' ' "$work/compare")"
    fi
    # The session's own save kept every setting: the reopened session
    # renders the same, as both formats start an export from a reset instance.
    agree "$kind export after reopening, against the first" "$work/reopened-$kind.wav" "$first" 1e-6
    # Every stage off: the vocal itself, not delayed by the plug-in's latency.
    agree "$kind export with every stage off, against the vocal (latency compensated)" "$work/dry-$kind.wav" "$work/vocal-stereo.wav" 1e-6
done

exit "$fail"
