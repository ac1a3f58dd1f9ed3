# Shell helpers for the tests that drive the editor's window with xdotool;
# sourced after tests/support/processes.sh. They ask the caller's $host
# (quillarex-host) where the editor of the caller's $vst3 bundle puts a
# control, so that no test restates the panel's geometry or counts its
# controls.

# controlPlace ID WIDTH KEY...: what `show --where` reports on control ID in
# an editor WIDTH pixels wide, the values of the keys asked for on one line:
# centre (X Y in the editor's pixels), editor (its width and height), tabs
# (how many Tabs from the bare panel focus the control).
controlPlace() {
    local id=$1 width=$2 report
    shift 2
    report=$("$host" show "$vst3" --where "$id" --width "$width") || return 1
    awk -v keys="$*" '
        { key = $1; $1 = ""; value[key] = substr($0, 2) }
        END { n = split(keys, wanted); for (k = 1; k <= n; ++k) printf "%s%s", value[wanted[k]], k < n ? " " : "\n" }' <<<"$report"
}

# The deepest window under TOP, where a host embeds the plug-in's own: it
# prints its ID and succeeds once it is mapped.
embeddedWindow() {
    local id
    id=$(xwininfo -tree -id "$1" | awk '/^ +0x/ { match($0, /^ +/); if (RLENGTH > depth) { depth = RLENGTH; id = $1 } } END { print id }')
    [ -n "$id" ] && xwininfo -id "$id" | grep -q 'Map State: IsViewable' && echo "$id"
}
