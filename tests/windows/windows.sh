#!/usr/bin/env bash
# The Windows build under Wine, checked against this Linux build.
#   windows.sh CHECK WINDOWS_BUILD LINUX_HOST LINUX_BUNDLE LINUX_PRESET_TOOL COMPARE_TOOL DEMO_VOCAL OUT_DIR LINUX_BUILD
# CHECK is one of:
#   bundle        the bundle's layout, and import tables naming only Windows' own DLLs
#   sound         renders through both bundles agree within the golden tolerances
#   sessions      a session state saved on either platform loads on the other
#   presets       the preset folder on Windows, and presets read across platforms
#   editor        the editor captured under Wine beside the Linux capture
#   installer     the installer and the app it installs, in a Wine prefix of
#                 its own: install, upgrade, render, the app's window, uninstall
#   uia           a UI Automation client of its own reads and operates the
#                 editor's window, compared with the record of what Wine answers
#   *_tests       a GoogleTest suite of the Windows build, run under Wine (the
#                 editor's, the accessibility table, on a virtual display)
# Exits 77 (skipped) when there is no Windows build.
set -euo pipefail
export LC_ALL=C
check=$1 windows=$2 host=$3 bundle=$4 preset_tool=$5 compare_tool=$6 vocal=$7 out=$8 linux_build=$9
here=$(cd "$(dirname "$0")" && pwd)
[ -d "$windows" ] && windows=$(cd "$windows" && pwd)
wine_sh=$here/../../scripts/wine.sh

win_bundle=$windows/Quillarex_artefacts/Release/VST3/Quillarex.vst3
win_host=$windows/tools/host/quillarex-host.exe
win_preset_tool=$windows/tests/windows/quillarex-preset-tool.exe
win_app=$windows/Quillarex_artefacts/Release/Standalone/Quillarex.exe
if [ ! -f "$win_host" ] || [ ! -d "$win_bundle" ]; then
    echo "skipped: no Windows build in $windows (scripts/build-windows.sh makes it)"
    exit 77
fi
export WINEPREFIX=$windows/wine
# Loading and processing need no display; only the editor check starts one.
unset DISPLAY

rm -rf "$out"
mkdir -p "$out"
fail=0
ok() { echo "ok: $*"; }
bad() { echo "FAILED: $*"; fail=1; }
# Windows programs end their console lines with CR LF.
wine_run() { "$wine_sh" "$@" | tr -d '\r'; }

# Renders IN through both hosts with the given options and compares them
# within TOLERANCE; prints the difference.
#   render_both NAME TOLERANCE IN [OPTIONS...]
largest=0
render_both() {
    local name=$1 tolerance=$2 in=$3; shift 3
    "$host" render "$bundle" "$in" "$out/$name-linux.wav" "$@" >/dev/null
    wine_run "$win_host" render "$win_bundle" "$in" "$out/$name-windows.wav" "$@" >/dev/null
    local difference
    difference=$("$compare_tool" compare "$out/$name-linux.wav" "$out/$name-windows.wav" | awk '/^max_abs_diff/ { print $2 }')
    largest=$(awk -v a="$largest" -v b="$difference" 'BEGIN { print (b + 0 > a + 0) ? b : a }')
    if awk -v d="$difference" -v t="$tolerance" 'BEGIN { exit !(d != "" && d + 0 <= t + 0) }'; then
        ok "$name: largest difference $difference (tolerance $tolerance)"
    else
        bad "$name: largest difference ${difference:-none} (tolerance $tolerance)"
    fi
    rm -f "$out/$name-linux.wav" "$out/$name-windows.wav"
}

case $check in
bundle)
    dll=$win_bundle/Contents/x86_64-win/Quillarex.vst3
    [ -f "$dll" ] && ok "module at Contents/x86_64-win/Quillarex.vst3" || bad "no module in $win_bundle"
    file -b "$dll" | grep -q "PE32+ executable (DLL).*x86-64" && ok "a 64-bit Windows DLL" || bad "$(file -b "$dll")"
    # Windows' own libraries only: no MinGW runtime, no codec DLLs beside it.
    system='^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|comdlg32|comctl32|imm32|shlwapi|rpcrt4|winmm|version|wininet|ws2_32|wsock32|msvcrt|dwmapi|crypt32|setupapi|uxtheme|opengl32|dxgi|d2d1|dwrite)\.dll$'
    for binary in "$dll" "$win_host" "$win_app"; do
        imports=$(x86_64-w64-mingw32-objdump -p "$binary" | awk '/DLL Name:/ { print tolower($3) }' | sort -u)
        foreign=$(grep -Ev "$system" <<<"$imports" || true)
        if [ -n "$imports" ] && [ -z "$foreign" ]; then
            ok "$(basename "$binary") imports only Windows DLLs: $(paste -sd' ' <<<"$imports")"
        else
            bad "$(basename "$binary") imports $(paste -sd' ' <<<"$foreign")"
        fi
    done
    # Loaded through the framework's VST3 hosting, it describes itself as on Linux.
    diff <("$host" info "$bundle" | grep -v '^file:') <(wine_run "$win_host" info "$win_bundle" | grep -v '^file:') \
        && ok "info agrees with the Linux bundle's" || bad "info differs"
    diff <("$host" programs "$bundle") <(wine_run "$win_host" programs "$win_bundle") \
        && ok "programs agree" || bad "programs differ"
    ;;

sound)
    # The demo vocal in four shapes: mono and stereo (the second channel a
    # delayed, quieter copy), each labelled 44.1 and 96 kHz.
    "$compare_tool" stereo "$vocal" "$out/stereo.wav"
    python3 - "$vocal" "$out/stereo.wav" "$out" <<'EOF'
import struct, sys
def chunks(data):
    at = 12
    while at + 8 <= len(data):
        tag, size = data[at:at + 4], struct.unpack_from('<I', data, at + 4)[0]
        yield tag, at + 8, size
        at += 8 + size + (size & 1)
def retag(source, target, rate, delay=0):
    data = bytearray(open(source, 'rb').read())
    for tag, at, size in chunks(data):
        if tag == b'fmt ':
            channels, bits = struct.unpack_from('<H', data, at + 2)[0], struct.unpack_from('<H', data, at + 14)[0]
            struct.pack_into('<II', data, at + 4, rate, rate * channels * bits // 8)
        if tag == b'data' and delay:
            # 32-bit float stereo: the right channel delayed and 6 dB down.
            frames = size // 8
            values = list(struct.unpack_from('<%df' % (2 * frames), data, at))
            right = [0.0] * delay + values[1::2][:frames - delay]
            values[1::2] = [0.5 * v for v in right]
            struct.pack_into('<%df' % (2 * frames), data, at, *values)
    open(target, 'wb').write(bytes(data))
mono, stereo, out = sys.argv[1:]
for rate in (44100, 96000):
    retag(mono, '%s/mono-%d.wav' % (out, rate), rate)
    retag(stereo, '%s/stereo-%d.wav' % (out, rate), rate, delay=37)
EOF
    # Each scenario in two of the eight shapes (layout, rate, block size), so
    # that every shape is used; the defaults in all eight.
    shapes=(mono-44100:512 stereo-96000:64 stereo-44100:512 mono-96000:64
            mono-44100:64 stereo-96000:512 stereo-44100:64 mono-96000:512)
    clean="preOn=0 tapeOn=0"
    scenarios=(
        "every_stage_off|preOn=0 tapeOn=0 compOn=0 toneOn=0 dsOn=0 airOn=0"
        "preamp_warm|tapeOn=0 preMode=0 drive=80"
        "preamp_bite|tapeOn=0 preMode=1 drive=70"
        "preamp_clean|tapeOn=0 preMode=2 drive=90"
        "tape|preOn=0 tape=90"
        "compressor_fet|$clean compMode=0 comp=80 makeup=6"
        "compressor_opto|$clean compMode=1 comp=70 makeup=3"
        "compressor_series|$clean compMode=2 comp=90"
        "tone|$clean hpf=150 body=6 bodyFreq=2 clarity=-4 clarityFreq=4 top=9 topFreq=6"
        "deesser_split|$clean dsMode=0 ds=90 dsFreq=6000"
        "deesser_broadband|$clean dsMode=1 ds=90 dsFreq=4500"
        "deesser_listen|$clean dsListen=1 ds=80"
        "air_open|$clean airMode=0 air=250"
        "air_silk|$clean airMode=1 air=300"
        "trims_and_mix|$clean input=6 output=-6 mix=40"
        "bypass|bypass=1"
        "program_0|--program 0"
        "program_1|--program 1"
        "program_2|--program 2"
        "program_3|--program 3")
    for i in "${!shapes[@]}"; do
        shape=${shapes[$i]}
        render_both "defaults@${shape/:/@}" 1e-5 "$out/${shape%%:*}.wav" --block "${shape##*:}"
    done
    for i in "${!scenarios[@]}"; do
        name=${scenarios[$i]%%|*} settings=${scenarios[$i]#*|}
        options=()
        if [[ $settings == --program* ]]; then
            options=($settings)
        else
            for assignment in $settings; do options+=(--set "$assignment"); done
        fi
        # The tight tolerance unless the preamp or the tape saturates.
        tolerance=1e-5
        [[ " $settings " == *" preOn=0 "* && " $settings " == *" tapeOn=0 "* ]] && tolerance=2e-6
        for shape in "${shapes[$((i % 8))]}" "${shapes[$(((i + 3) % 8))]}"; do
            render_both "$name@${shape/:/@}" "$tolerance" "$out/${shape%%:*}.wav" --block "${shape##*:}" "${options[@]}"
        done
    done
    echo "largest difference from the Linux renders: $largest"
    ;;

sessions)
    # The same settings saved by both builds, then each file loaded by both.
    settings=(--program 2 --set drive=62.5 --set comp=41.3 --set hpf=123 --set top=-3.7 --set dsFreq=7340 --set airMode=0)
    "$host" state "$bundle" --save "$out/linux.state" "${settings[@]}" >/dev/null
    wine_run "$win_host" state "$win_bundle" --save "$out/windows.state" "${settings[@]}" >/dev/null
    cmp -s "$out/linux.state" "$out/windows.state" && ok "both builds save the same bytes" \
        || bad "the saved states differ"
    for file in linux windows; do
        "$host" state "$bundle" --load "$out/$file.state" >"$out/$file-on-linux.txt"
        wine_run "$win_host" state "$win_bundle" --load "$out/$file.state" >"$out/$file-on-windows.txt"
    done
    grep -q '^drive' "$out/linux-on-linux.txt" || bad "no parameter values printed"
    for pair in "windows-on-linux linux-on-linux" "linux-on-windows linux-on-linux" "windows-on-windows linux-on-linux"; do
        set -- $pair
        diff -u "$out/$2.txt" "$out/$1.txt" >/dev/null && ok "$1: the same parameter values as $2" || bad "$1 differs from $2"
    done
    ;;

presets)
    # A save into the per-user folder on Windows creates it where the
    # framework's application-data folder is, and a listing finds the file.
    appdata=$(wine_run "$win_preset_tool" folder)
    expected_suffix='\AppData\Roaming\Application Support\Fennoquart\Quillarex\Presets'
    [[ $appdata == C:\\users\\*"$expected_suffix" ]] && ok "preset folder: $appdata" ||
        { bad "preset folder: $appdata"; exit 1; }
    # Emptied only when Wine maps it inside this test's own prefix, symbolic
    # links resolved: a wrong answer could name the real home folder.
    unix_folder=$("$wine_sh" winepath -u "$appdata" 2>/dev/null | tr -d '\r')
    unix_folder=$(realpath -m -- "$unix_folder" 2>/dev/null || true)
    prefix=$(realpath -e -- "$WINEPREFIX")
    [[ $unix_folder == "$prefix"/drive_c/users/* ]] ||
        { bad "Wine maps the preset folder to $unix_folder, outside its prefix $prefix"; exit 1; }
    rm -rf -- "$unix_folder"
    preset=(drive=62.5 preMode=1 compMode=1 comp=55.5 hpf=95 top=3.5 dsFreq=6120 air=180)
    saved=$(wine_run "$win_preset_tool" save "Shared Lead" "${preset[@]}")
    [ -f "$unix_folder/Shared Lead.qxpreset" ] && ok "the save made $saved" || bad "nothing at $unix_folder after saving $saved"
    listed=$(wine_run "$win_preset_tool" list)
    [ "$listed" = "$saved" ] && ok "the listing finds it" || bad "the listing shows: $listed"

    # The same preset written on Linux: the files differ only in the origin
    # each records, both with CR LF line ends.
    mkdir -p "$out/linux"
    "$preset_tool" save "$out/linux/Shared Lead.qxpreset" "${preset[@]}" >/dev/null
    without_origin() { sed -E 's/ presetOrigin="[^"]*"//' "$1"; }
    cmp -s <(without_origin "$out/linux/Shared Lead.qxpreset") <(without_origin "$unix_folder/Shared Lead.qxpreset") \
        && ok "Linux and Windows write the same preset apart from its origin" || bad "the preset files differ"
    [ "$(grep -c $'\r$' "$unix_folder/Shared Lead.qxpreset")" = "$(wc -l <"$unix_folder/Shared Lead.qxpreset")" ] \
        && ok "every line ends in CR LF" || bad "line ends differ"

    # Each platform renders the other's file as its own settings.
    sets=(); for assignment in "${preset[@]}"; do sets+=(--set "$assignment"); done
    "$host" render "$bundle" "$vocal" "$out/linux-set.wav" "${sets[@]}" >/dev/null
    "$host" render "$bundle" "$vocal" "$out/linux-reads-windows.wav" --preset "$unix_folder/Shared Lead.qxpreset" >/dev/null
    wine_run "$win_host" render "$win_bundle" "$vocal" "$out/windows-set.wav" "${sets[@]}" >/dev/null
    wine_run "$win_host" render "$win_bundle" "$vocal" "$out/windows-reads-linux.wav" --preset "$out/linux/Shared Lead.qxpreset" >/dev/null
    for pair in "linux-reads-windows linux-set" "windows-reads-linux windows-set"; do
        set -- $pair
        difference=$("$compare_tool" compare "$out/$2.wav" "$out/$1.wav" | awk '/^max_abs_diff/ { print $2 }')
        [ "$difference" = 0 ] && ok "$1: the same render as its own --set" || bad "$1 differs from $2 by $difference"
    done
    ;;

editor)
    # The same settings on both platforms, no audio, so the meters rest.
    width=1600
    "$host" snapshot "$bundle" "$out/linux.png" --width $width >/dev/null
    # A prefix of its own, its server ended before each attempt: a Wine
    # desktop first started by a check without a display (the suites that run
    # beside this one) cannot show windows, and the framework's display code
    # then crashes. No capture after three attempts is a failure.
    export WINEPREFIX=$windows/wine-editor
    rm -f "$out/windows.png"
    for attempt in 1 2 3; do
        wineserver -k 2>/dev/null || true
        xvfb-run -a -s "-screen 0 2000x1200x24" "$wine_sh" "$win_host" snapshot "$win_bundle" "$out/windows.png" --width $width \
            2>&1 | tr -d '\r' >"$out/windows.txt" || true
        [ -f "$out/windows.png" ] && break
        echo "attempt $attempt under Wine gave no capture:"; head -3 "$out/windows.txt"
    done
    [ -f "$out/windows.png" ] || bad "no capture under Wine in three attempts"
    if [ -f "$out/windows.png" ]; then
        size_linux=$(identify -format '%wx%h' "$out/linux.png") size_windows=$(identify -format '%wx%h' "$out/windows.png")
        [ "$size_linux" = "$size_windows" ] && ok "both $size_linux" || bad "Linux $size_linux, Windows $size_windows"
        # Pixels that differ by more than a few levels, and a picture of where.
        differing=$(compare -metric AE -fuzz 3% "$out/linux.png" "$out/windows.png" "$out/difference.png" 2>&1 || true)
        total=$(( ${size_linux%x*} * ${size_linux#*x} ))
        share=$(awk -v d="$differing" -v t="$total" 'BEGIN { printf "%.3f", 100 * d / t }')
        echo "pixels differing by more than 3 %: $differing of $total ($share %); images in $out"
        awk -v s="$share" 'BEGIN { exit !(s + 0 < 2.0) }' && ok "the windows agree but for the text" \
            || bad "$share % of the pixels differ"
        colours=$(convert "$out/windows.png" -format '%k' info:)
        [ "$colours" -gt 1000 ] && ok "the capture holds the art ($colours colours)" || bad "a blank capture ($colours colours)"
    fi
    ;;

installer)
    # The release files as package.sh makes them, and an older version's
    # installer from the same files to upgrade from.
    version=$(cat "$windows/quillarex-version.txt")
    name=quillarex-$version-windows-x86_64
    "$here/../../scripts/package.sh" "$linux_build" "$out/dist" "$windows" >"$out/package.txt" 2>&1 ||
        { bad "scripts/package.sh failed:"; tail -5 "$out/package.txt"; exit 1; }
    setup=$out/dist/$name-setup.exe old_setup=$out/quillarex-0.9.0-setup.exe
    unzip -q "$out/dist/$name.zip" -d "$out/zip"
    zipped=$out/zip/$name
    makensis -V1 -WX -DVERSION=0.9.0 -DPAYLOAD="$zipped" -DICON=/usr/share/nsis/Contrib/Graphics/Icons/modern-install.ico \
        -DOUTFILE="$old_setup" "$here/../../packaging/windows/quillarex.nsi"
    [ -f "$setup" ] && [ -f "$old_setup" ] && ok "made $(basename "$setup") and an older one" ||
        { bad "no installers: $setup, $old_setup"; exit 1; }
    [ -f "$zipped/Quillarex.exe" ] && [ -f "$zipped/Quillarex.vst3/Contents/x86_64-win/Quillarex.vst3" ] &&
        ok "the zip holds the app and the bundle" || bad "the zip lacks the app or the bundle"

    # A display of its own for the windows, and a prefix of its own, made
    # with that display (a Wine desktop started without one shows no windows).
    exec 8>"$out/display"
    Xvfb -displayfd 8 -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    export WINEPREFIX=$out/wine
    trap 'wineserver -k 2>/dev/null || true; kill $xvfb 2>/dev/null || true' EXIT
    for _ in $(seq 50); do [ -s "$out/display" ] && break; sleep 0.1; done
    export DISPLAY=:$(head -1 "$out/display")
    wine_run cmd /c exit >/dev/null
    # What the prefix holds before; after the uninstall only the presets may
    # be new.
    files_in_prefix() { (cd "$WINEPREFIX/drive_c" && find . | sort); }
    files_in_prefix >"$out/files-before.txt"

    # Waits up to 60 s for a window whose name matches; prints its id.
    window_named() {
        local id
        for _ in $(seq 120); do
            id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
            [ -n "$id" ] && { echo "$id"; return; }
            sleep 0.5
        done
        return 1
    }
    # A window's WIDTH or HEIGHT, X or Y.
    window_size() { xdotool getwindowgeometry --shell "$1" 2>/dev/null | sed -n "s/^$2=//p"; }
    # Clicks into a window, which also gives it the focus, at offsets from
    # its corner that may use its width W and height H ('W / 2' 'H - 40');
    # fails when the window is gone.
    click_in() {
        local X Y W H
        X=$(window_size "$1" X) Y=$(window_size "$1" Y) W=$(window_size "$1" WIDTH) H=$(window_size "$1" HEIGHT)
        [ -n "$X" ] && [ -n "$H" ] || return 1
        xdotool mousemove $((X + $2)) $((Y + $3)) click 1
    }
    in_prefix() { wine_run winepath -u "$1" 2>/dev/null; }
    # The screen where a window is, with whatever lies on top of it (a
    # window's own contents leave out the message box over it).
    capture() {
        import -window root -crop "$(window_size "$1" WIDTH)x$(window_size "$1" HEIGHT)+$(window_size "$1" X)+$(window_size "$1" Y)" \
            +repage "$2"
    }

    # The wizard's first page, captured, then the wizard ended.
    "$wine_sh" "$setup" >/dev/null 2>&1 &
    wizard_process=$!
    if wizard=$(window_named "^Quillarex $version Setup"); then
        sleep 2
        capture "$wizard" "$out/installer.png"
        ok "the wizard opened: $(xdotool getwindowname "$wizard")"
    else
        bad "no wizard window"
    fi
    wineserver -k; wait $wizard_process || true

    # The older version, with a file in its bundle that the newer one lacks,
    # and a preset of the user's.
    wine_run "$old_setup" /S
    uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillarex'
    # A value of the uninstall entry, or nothing.
    registered() { wine_run reg query "$uninstall_key" /v "$1" 2>/dev/null | awk -v v="$1" '$1 == v { sub(/^ *[^ ]+ +[^ ]+ +/, ""); print }'; }
    [ "$(registered DisplayVersion)" = 0.9.0 ] && ok "0.9.0 installed silently" || bad "0.9.0 not registered"
    program_files=$(in_prefix 'C:\Program Files')
    app_folder=$program_files/Fennoquart/Quillarex
    vst3_folder="$program_files/Common Files/VST3"
    touch "$vst3_folder/Quillarex.vst3/Contents/from-0.9.0"
    presets=$(in_prefix "$(wine_run "$win_preset_tool" folder)")
    wine_run "$win_preset_tool" save "Kept Voice" drive=30 air=120 >/dev/null
    [ -f "$presets/Kept Voice.qxpreset" ] || bad "no preset saved in $presets"
    cp "$presets/Kept Voice.qxpreset" "$out/kept.qxpreset"

    # The upgrade, silent, into the same folders.
    wine_run "$setup" /S
    [ "$(registered DisplayVersion)" = "$version" ] && ok "upgraded in place to $version" || bad "DisplayVersion: $(registered DisplayVersion)"
    diff -r "$zipped/Quillarex.vst3" "$vst3_folder/Quillarex.vst3" >/dev/null &&
        ok "the bundle in Common Files\\VST3 is the zip's, the older version's file gone" || bad "the installed bundle differs from the zip's"
    expected_app=$( (cd "$zipped" && ls; echo Uninstall.exe) | grep -vx Quillarex.vst3 | sort)
    [ "$(ls "$app_folder" | sort)" = "$expected_app" ] && ok "Program Files\\Fennoquart\\Quillarex: $(paste -sd' ' <<<"$expected_app")" ||
        bad "the app's folder holds: $(ls "$app_folder" | paste -sd' ')"
    for file in $(ls "$zipped" | grep -vx Quillarex.vst3); do
        cmp -s "$zipped/$file" "$app_folder/$file" || bad "$file differs from the zip's"
    done
    menu=$(in_prefix 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs')/Quillarex.lnk
    [ -f "$menu" ] && grep -qa 'Quillarex.exe' "$menu" && ok "Start menu entry for Quillarex.exe" || bad "no Start menu entry at $menu"
    app_windows_path='C:\Program Files\Fennoquart\Quillarex'
    for pair in "DisplayName|Quillarex" "Publisher|Fennoquart" "DisplayIcon|$app_windows_path\\Quillarex.exe,0" \
                "UninstallString|\"$app_windows_path\\Uninstall.exe\"" "QuietUninstallString|\"$app_windows_path\\Uninstall.exe\" /S"; do
        value=$(registered "${pair%%|*}")
        [ "$value" = "${pair#*|}" ] && ok "${pair%%|*}: $value" || bad "${pair%%|*}: '$value', expected '${pair#*|}'"
    done
    # Windows shows EstimatedSize as the size in KiB: within 2 % of what landed.
    estimated=$(( $(registered EstimatedSize) ))
    landed=$(( $(du -sk --apparent-size "$app_folder" "$vst3_folder/Quillarex.vst3" | awk '{ s += $1 } END { print s }') ))
    awk -v e="$estimated" -v l="$landed" 'BEGIN { exit !(e > 0.98 * l && e < 1.02 * l) }' &&
        ok "EstimatedSize $estimated KiB, $landed KiB installed" || bad "EstimatedSize $estimated KiB, but $landed KiB installed"

    # The installed plug-in renders what the build tree's does, to the bit.
    wine_run "$win_host" render "$win_bundle" "$vocal" "$out/build-tree.wav" >/dev/null
    wine_run "$win_host" render 'C:\Program Files\Common Files\VST3\Quillarex.vst3' "$vocal" "$out/installed.wav" >/dev/null
    cmp -s "$out/build-tree.wav" "$out/installed.wav" && ok "the installed VST3 renders the build tree's bytes" ||
        bad "the installed VST3 renders differently"

    # The installed app: its window, and with no audio device the message
    # (with a device, the title stays plain and the log names the device).
    "$wine_sh" "$app_windows_path\\Quillarex.exe" >"$out/app.txt" 2>&1 &
    app=$!
    if main=$(window_named '^Quillarex( - .*)?$'); then
        sleep 3
        title=$(xdotool getwindowname "$main")
        if alert=$(xdotool search --onlyvisible --name '^No audio$' | head -1) && [ -n "$alert" ]; then
            [[ $title == *"no audio device"* ]] && ok "no audio device: the message, and the title says '$title'" ||
                bad "the message but the title '$title'"
            sleep 2
            capture "$main" "$out/app.png"
            # A first click makes the message the active window, a second
            # presses its OK button, centred 40 pixels above its lower edge.
            # Wine may give it a new X window meanwhile, so it is looked up
            # before each click.
            alert_window() { xdotool search --onlyvisible --name '^No audio$' 2>/dev/null | head -1; }
            # On a loaded machine Wine may take seconds to raise it.
            for _ in 1 2 3 4 5 6; do
                alert=$(alert_window) && [ -n "$alert" ] || break
                click_in "$alert" 20 20 || continue
                sleep 2
                alert=$(alert_window) && [ -n "$alert" ] || break
                click_in "$alert" 'W / 2' 'H - 40' || continue
                for _ in $(seq 10); do [ -n "$(alert_window)" ] || break; sleep 0.5; done
            done
            [ -z "$(alert_window)" ] && ok "OK closes the message" || bad "the message stayed after six clicks on OK"
        elif tr -d '\r' <"$out/app.txt" | grep -q '^quillarex: audio running on'; then
            ok "the app plays: $(tr -d '\r' <"$out/app.txt" | grep '^quillarex: audio running on')"
            capture "$main" "$out/app.png"
        else
            bad "no audio, yet no message; the title is '$title'"
        fi
        # The close as a user gives it: focus, then Alt+F4.
        click_in "$main" 'W / 2' 10
        xdotool key alt+F4
        for _ in $(seq 60); do kill -0 $app 2>/dev/null || break; sleep 0.5; done
        if kill -0 $app 2>/dev/null; then
            bad "the app did not quit on Alt+F4"
            # Else the uninstall below would wait for it for ever.
            kill $app 2>/dev/null || true
            wineserver -k 2>/dev/null || true
        else
            status=0; wait $app || status=$?
            [ $status = 0 ] && ok "the app quit with status 0" || bad "the app quit with status $status"
        fi
    else
        bad "the app showed no window: $(tr -d '\r' <"$out/app.txt" | tail -3)"
    fi
    [ -f "$(dirname "$presets")/Quillarex.settings" ] && ok "the app's settings beside the presets folder" ||
        bad "no settings in $(dirname "$presets")"

    # The uninstall the list of installed programs runs silently; the
    # uninstaller copies itself away and returns at once, so wait for it.
    quiet=$(registered QuietUninstallString)
    uninstaller=${quiet#\"} && uninstaller=${uninstaller%%\"*}
    wine_run "$uninstaller" ${quiet##*\" }
    wineserver -w
    user_folder="./users/$(id -un)/AppData/Roaming/Application Support"
    expected_new=$(printf '%s\n' "$user_folder" "$user_folder/Fennoquart" "$user_folder/Fennoquart/Quillarex" \
                   "$user_folder/Fennoquart/Quillarex/Presets" "$user_folder/Fennoquart/Quillarex/Presets/Kept Voice.qxpreset")
    # Windows' temporary folder aside: the uninstaller's copy of itself there
    # is deleted on the next start of Windows, as any NSIS uninstaller's.
    new_files=$(comm -13 "$out/files-before.txt" <(files_in_prefix) | grep -v '^\./users/[^/]*/Temp/' || true)
    [ "$new_files" = "$expected_new" ] && ok "uninstalled: the preset alone is left" ||
        bad "after the uninstall, new in the prefix: $(paste -sd'|' <<<"$new_files")"
    cmp -s "$out/kept.qxpreset" "$presets/Kept Voice.qxpreset" && ok "the preset unchanged" || bad "the preset changed or went"
    wine_run reg query "$uninstall_key" >/dev/null 2>&1 && bad "the uninstall entry is still there" || ok "the uninstall entry removed"

    wineserver -k 2>/dev/null || true
    # The prefix and the packages are large; the installer, the captures and
    # the renders stay.
    [ $fail = 0 ] && rm -rf "$WINEPREFIX" "$out/zip" "$old_setup" && find "$out/dist" -type f ! -name '*-setup.exe' -delete
    ;;

uia)
    # The editor as a screen reader reaches it: a UI Automation client in a
    # process of its own reads quillarex-host's window, the plug-in's editor
    # inside it, and operates a control. Wine 8.0's UI Automation gets only
    # part of the way (docs/accessibility.md); what it answers, every
    # failing call with its HRESULT, is compared with the record of it.
    client=$windows/tests/windows/quillarex-uia-client.exe
    [ -f "$client" ] || { bad "no $client"; exit 1; }
    expected=$here/ui-automation-wine-8.0.txt
    # A display of its own, and a prefix of its own whose server starts
    # with it (a Wine desktop started without one shows no windows).
    exec 8>"$out/display"
    Xvfb -displayfd 8 -screen 0 2000x1200x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    export WINEPREFIX=$windows/wine-uia
    wineserver -k 2>/dev/null || true
    trap 'wineserver -k 2>/dev/null || true; kill $xvfb 2>/dev/null || true' EXIT
    for _ in $(seq 50); do [ -s "$out/display" ] && break; sleep 0.1; done
    export DISPLAY=:$(head -1 "$out/display")
    wine_run cmd /c exit >/dev/null
    # The editor stays open while the client reads it; a reader that hangs
    # the host's message thread (as the walk does under Wine 8.0) ends with
    # the server.
    "$wine_sh" "$win_host" show "$win_bundle" --seconds 300 >"$out/host.txt" 2>&1 &
    disown
    # Each command's own output: Wine's messages go to a file of their own.
    for command in windows "operate Quillarex invoke" walk; do
        set -- $command
        echo "== $command"
        wine_run "$client" "$1" Quillarex "${@:2}" 2>>"$out/wine-messages.txt" || true
    done >"$out/client.txt"
    wineserver -k 2>/dev/null || true
    cat "$out/client.txt"
    if diff -u <(grep -v '^#' "$expected") "$out/client.txt" >"$out/difference.txt"; then
        ok "UI Automation under $(/usr/lib/wine/wine64 --version) answers as recorded in $(basename "$expected")"
    else
        bad "UI Automation answers differently from $(basename "$expected"):"
        cat "$out/difference.txt"
    fi
    ;;

*_tests)
    suite=$windows/tests/${check%_tests}/$check.exe
    [ -f "$suite" ] || { bad "no $suite"; exit 1; }
    # The editor's suite opens windows, on a display of its own.
    display=()
    [ "$check" = editor_tests ] && display=(xvfb-run -a -s "-screen 0 2000x1200x24")
    (cd "$(dirname "$suite")" && "${display[@]}" "$wine_sh" "$suite" --gtest_brief=1) || fail=1
    ;;

*)
    echo "unknown check $check" >&2
    exit 2
    ;;
esac

exit $fail
