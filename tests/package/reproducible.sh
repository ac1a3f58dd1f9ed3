#!/usr/bin/env bash
# Two runs of scripts/package.sh on the same build and commit, a few seconds
# apart, give byte-identical release files; and no binary names the folder it
# was built in or built from.
#   reproducible.sh SOURCE_DIR BUILD_DIR BUILD_TYPE WINDOWS_BUILD_DIR
set -euo pipefail
export LC_ALL=C
src=$1 build=$2 build_type=$3 windows=${4:-}

[ "$build_type" = Release ] || { echo "SKIPPED: releases are made from a Release build"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
windows_args=()
[ -d "$windows/Quillarex_artefacts/Release/VST3/Quillarex.vst3" ] && windows_args=("$windows")

for run in first second; do
    bash "$src/scripts/package.sh" "$build" "$work/$run" "${windows_args[@]}" >"$work/$run.log" 2>&1 ||
        { cat "$work/$run.log"; echo "FAILED: scripts/package.sh, $run run"; exit 1; }
    sleep 2
done

fail=0
for file in "$work"/first/*; do
    name=$(basename "$file")
    if cmp -s "$file" "$work/second/$name"; then
        echo "ok: $name identical"
    else
        echo "FAILED: $name differs between the runs"
        fail=1
    fi
done
[ "$(ls "$work/first")" = "$(ls "$work/second")" ] || { echo "FAILED: the runs made different files"; fail=1; }

# The Linux binaries unstripped, since their debug files ship too: a path
# would hide in the line tables or an assertion's text. The Windows module as
# the zip ships it.
binaries=("$build/Quillarex_artefacts/Release/VST3/Quillarex.vst3/Contents/x86_64-linux/Quillarex.so"
          "$build/Quillarex_artefacts/Release/LV2/Quillarex.lv2/libQuillarex.so"
          "$build/Quillarex_artefacts/Release/Standalone/Quillarex"
          "$build/tools/host/quillarex-host")
if [ ${#windows_args[@]} -gt 0 ]; then
    (cd "$work" && unzip -q first/quillarex-*-windows-x86_64.zip -d zipped)
    while IFS= read -r -d '' module; do binaries+=("$module"); done < <(find "$work/zipped" -type f \( -name '*.vst3' -o -name '*.exe' \) -print0)
fi
for binary in "${binaries[@]}"; do
    for folder in "$(realpath "$src")" "$(realpath "$build")" ${windows:+"$(realpath "$windows")"}; do
        if [ "$(grep -c -a -F "$folder/" "$binary" || true)" != 0 ]; then
            echo "FAILED: $(basename "$binary") names $folder"
            fail=1
        fi
    done
done
[ $fail -eq 0 ] && echo "ok: no binary names the source or build folders"
exit $fail
