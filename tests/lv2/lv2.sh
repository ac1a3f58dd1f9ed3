#!/usr/bin/env bash
# The LV2 bundle as a Linux host sees it: lilv finds it under its URI and
# reads the parameters, programs and latency the VST3 has; lv2file loads the
# library, applies a factory program or a saved state and renders the demo
# vocal, which must agree sample by sample with the VST3 rendered through
# quillarex-host at the same settings and block size; a direct host checks
# that activation resets an instance.
#   lv2.sh TEST_TOOL QUILLAREX_HOST VST3_BUNDLE LV2_BUNDLE LV2_URI DEMO_VOCAL
set -euo pipefail
export LC_ALL=C
tool=$1 host=$2 vst3=$3 lv2=$4 uri=$5 vocal=$6

for program in lv2ls lv2info lv2file serdi; do
    command -v "$program" >/dev/null || { echo "FAILED: $program is missing (scripts/install-packages.sh)"; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Only the bundle under test, never ~/.lv2; the state renders add a bundle of
# their own.
export LV2_PATH="$(dirname "$lv2")"

fail=0
ok() { echo "ok: $*"; }
bad() { echo "FAILED: $*"; fail=1; }

# --- Discovery and description --------------------------------------------

[ "$(lv2ls)" = "$uri" ] && ok "lv2ls lists $uri" || bad "lv2ls lists: $(lv2ls | tr '\n' ' ')"

lv2info "$uri" >"$work/info"
grep -q "^	Name: *Quillarex$" "$work/info" && ok "name" || bad "name: $(grep Name: "$work/info" | head -1)"
grep -q "^	Author: *Fennoquart$" "$work/info" && ok "author" || bad "author"
grep -q "^	Has latency: *yes" "$work/info" && ok "latency is reported by a port" || bad "no latency port"
grep -q "Binary: *file://.*/Quillarex.lv2/libQuillarex.so$" "$work/info" && ok "binary" || bad "binary"

# The presets are the four factory programs, named as the VST3 names them.
"$host" programs "$vst3" | sed -E 's/^program: +[0-9]+ "(.*)"$/\1/' | sort >"$work/programs"
awk '/^\tPresets:/ { on = 1; sub(/^\tPresets: */, ""); if ($0 != "") print; next }
     on && /^[ \t]*$/ { exit }
     on { sub(/^[ \t]+/, ""); if ($0 != "") print }' "$work/info" | sort >"$work/presets-listed"
if [ "$(wc -l <"$work/programs")" -eq 4 ] && diff -u "$work/programs" "$work/presets-listed"; then
    ok "presets: $(paste -sd, "$work/presets-listed")"
else
    bad "presets differ from the VST3's programs"
fi

# Parameters: each lv2:Parameter's label, range and default, read from the
# bundle's Turtle with a real parser, against the processor's own table.
serdi -i turtle -o ntriples "$lv2/dsp.ttl" >"$work/dsp.nt"
awk -v plug="<$uri:" '
    index($1, plug) == 1 {
        id = substr($1, length(plug) + 1); sub(/>$/, "", id)
        value = $3; for (i = 4; i < NF; ++i) value = value " " $i
        if ($2 ~ /rdf-syntax-ns#type>$/ && $3 ~ /lv2core#Parameter>$/) is[id] = 1
        if ($2 ~ /rdf-schema#label>$/) label[id] = value
        if (value ~ /^"/) { sub(/^"/, "", value); sub(/"(\^\^<[^>]*>)?$/, "", value) }
        if ($2 ~ /lv2core#minimum>$/) lo[id] = value
        if ($2 ~ /lv2core#maximum>$/) hi[id] = value
        if ($2 ~ /lv2core#default>$/) def[id] = value
    }
    END { for (id in is) print id, lo[id], hi[id], def[id], label[id] }' "$work/dsp.nt" | sort >"$work/ttl-parameters"
"$tool" parameters | sort >"$work/table-parameters"

if join -a1 -a2 -e MISSING -o 0,1.2,1.3,1.4,2.2,2.3,2.4 "$work/table-parameters" "$work/ttl-parameters" |
   awk '{ if ($2 == "MISSING" || $5 == "MISSING" || $2 != $5 + 0 || $3 != $6 + 0 || $4 != $7 + 0) { print "  " $0; bad = 1 } }
        END { exit bad }'; then
    ok "$(wc -l <"$work/ttl-parameters") parameters with the table's ranges and defaults"
else
    bad "parameter ranges or defaults differ from the table (ID table-min max default ttl-min max default)"
fi
[ "$(wc -l <"$work/ttl-parameters")" -eq 29 ] || bad "$(wc -l <"$work/ttl-parameters") parameters in the Turtle, not 29"
# Names: the table's quoted name against the Turtle's label.
if diff <(sed -E 's/^([^ ]+) .*(".*")$/\1 \2/' "$work/table-parameters") \
        <(sed -E 's/^([^ ]+) [^ ]+ [^ ]+ [^ ]+ (".*")$/\1 \2/' "$work/ttl-parameters") >/dev/null; then
    ok "parameter names"
else
    bad "parameter names differ from the table"
fi
[ "$(grep -c 'patch#writable>' "$work/dsp.nt")" -eq 29 ] && ok "29 writable" || bad "writable count"

# --- Renders ----------------------------------------------------------------

# Both hosts get the same 32-bit float stereo file: lv2file writes its output
# in the input's sample format, and the LV2 ports are a stereo pair.
"$tool" stereo "$vocal" "$work/in.wav"

# Prints the largest difference; fails above the limit.
agree() {
    local what=$1 a=$2 b=$3 delay=${4:-0} limit=${5:-1e-6} line
    line=$("$tool" compare "$a" "$b" "$delay" | grep '^max_abs_diff') || { bad "$what: cannot compare"; return; }
    if awk -v d="$(awk '{ print $2 }' <<<"$line")" -v l="$limit" 'BEGIN { exit !(d <= l) }'; then
        ok "$what: $line"
    else
        bad "$what: $line (limit $limit)"
    fi
}

lv2render() { lv2file -i "$work/in.wav" -o "$1" -b "$2" -P "$3" "$uri" >/dev/null; }
vst3render() { local out=$1 block=$2; shift 2; "$host" render "$vst3" "$work/in.wav" "$out" --block "$block" "$@"; }

# Every factory program, each at another block size (one not a power of two,
# one the last partial block of which is most of the file's end).
while read -r program block; do
    name=$(sed -n "$((program + 1))p" <("$host" programs "$vst3") | sed -E 's/^program: +[0-9]+ "(.*)"$/\1/')
    lv2render "$work/lv2-$program.wav" "$block" "$name"
    vst3render "$work/vst3-$program.wav" "$block" --program "$program" >/dev/null
    agree "program $program \"$name\", $block-sample blocks, LV2 against VST3" "$work/lv2-$program.wav" "$work/vst3-$program.wav"
done <<'EOF'
0 512
1 64
2 1000
3 4096
EOF

# The programs really reached the LV2 instance: they sound different.
if "$tool" compare "$work/lv2-0.wav" "$work/lv2-3.wav" | awk '/^max_abs_diff/ { exit !($2 > 0.01) }'; then
    ok "programs 0 and 3 render differently"
else
    bad "programs 0 and 3 render alike: the preset did not reach the plug-in"
fi

# Any settings through the state, as an LV2 host restores a session: the
# processor's own state blob in a preset of a bundle of the test's own.
mkdir -p "$work/presets/quillarex-test.lv2"
LV2_PATH="$LV2_PATH:$work/presets"
statePreset() {
    cat >>"$work/presets/quillarex-test.lv2/manifest.ttl" <<EOF
<urn:quillarex-test:$1>
	a <http://lv2plug.in/ns/ext/presets#Preset> ;
	<http://lv2plug.in/ns/lv2core#appliesTo> <$uri> ;
	<http://www.w3.org/2000/01/rdf-schema#label> "$1" ;
	<http://lv2plug.in/ns/ext/state#state> [ <$uri:StateString> "$2" ] .

EOF
}
opto=(compMode=1 comp=60 air=250 airMode=1 top=4 drive=70 output=-3)
dry=(preOn=0 tapeOn=0 compOn=0 toneOn=0 dsOn=0 airOn=0)
statePreset OptoSilk "$("$tool" state "${opto[@]}")"
statePreset Dry "$("$tool" state "${dry[@]}")"

lv2render "$work/lv2-opto.wav" 256 OptoSilk
vst3render "$work/vst3-opto.wav" 256 $(printf -- '--set %s ' "${opto[@]}") >/dev/null
agree "state ${opto[*]}, LV2 against VST3" "$work/lv2-opto.wav" "$work/vst3-opto.wav"

# Latency: with every stage off both hosts return the input delayed by the
# latency the VST3 reports; neither host compensates it, so the renders line
# up with each other exactly.
lv2render "$work/lv2-dry.wav" 512 Dry
latency=$(vst3render "$work/vst3-dry.wav" 512 $(printf -- '--set %s ' "${dry[@]}") | awk '/^latency:/ { print $2 }')
[ "${latency:-0}" -gt 0 ] && ok "VST3 latency $latency samples" || bad "VST3 latency \"$latency\""
agree "every stage off, LV2 against the input delayed by $latency" "$work/lv2-dry.wav" "$work/in.wav" "$latency" 0
agree "every stage off, LV2 against VST3" "$work/lv2-dry.wav" "$work/vst3-dry.wav"

# Activation: a host deactivates and activates an instance to reset it (Ardour
# does around every export). The instance must then render as a new one,
# although what played before does change the render of an instance left
# running.
"$tool" reactivate "$lv2/libQuillarex.so" "$work/in.wav" >"$work/reactivate" || bad "cannot host the library directly"
if awk '/^history_diff/ { h = $2 } /^reactivated_diff/ { r = $2 } END { exit !(h > 1e-5 && r == 0) }' "$work/reactivate"; then
    ok "an activated instance renders as a new one: $(paste -sd' ' "$work/reactivate")"
else
    bad "an activated instance keeps what played before: $(paste -sd' ' "$work/reactivate")"
fi

# A host that announces its longest block but does not list the bounded
# feature, and then sends longer blocks: the entry lists the feature for it,
# and the engine cuts what comes into chunks of the prepared length, so the
# render is the one in announced blocks, to the bit.
"$tool" longblocks "$lv2/libQuillarex.so" "$work/in.wav" >"$work/longblocks" || bad "cannot host the library directly"
if awk '/^long_block_diff/ { d = $2 } END { exit !(d == 0) }' "$work/longblocks"; then
    ok "blocks four times the announced length render as announced blocks: $(cat "$work/longblocks")"
else
    bad "blocks longer than announced change the render: $(cat "$work/longblocks")"
fi

exit "$fail"
