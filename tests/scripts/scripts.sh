#!/usr/bin/env bash
# The scripts users run, checked without a build.
#   scripts.sh CHECK SOURCE_DIR
# CHECK is one of:
#   packages      scripts/install-packages.sh asks for each task's packages
#                 only, and without root prints the one sudo line and stops
#   menu_entry    packaging/linux/install.sh, given files as the demo gives
#                 them, into homes whose names need quoting in the menu entry
#   apt_sources   scripts/deb-src-lists.sh turns the machine's apt sources,
#                 both formats, into deb-src entries, as apt itself reads them
set -euo pipefail
export LC_ALL=C
check=$1 src=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/processes.sh"
source "$here/../support/ordinary-user.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"

case $check in
packages)
    # Stand-ins for dpkg-query, which reports the packages listed in
    # $work/missing as absent, and for apt-get, which records its calls.
    shims=$work/shims
    mkdir -p "$shims"
    cat >"$shims/dpkg-query" <<EOF
#!/bin/sh
for package; do :; done
grep -qxF "\$package" "$work/missing" && exit 1
printf 'install ok installed'
EOF
    printf '#!/bin/sh\necho "$*" >>"%s/apt-calls"\n' "$work" >"$shims/apt-get"
    chmod 755 "$shims/dpkg-query" "$shims/apt-get"
    ordinary_user_owns "$work"
    # run_as WHO GROUP...: the script's status; its messages in $work/said.
    run_as() {
        local who=$1; shift
        rm -f "$work/apt-calls"
        if [ "$who" = root ]; then
            env PATH="$shims:$PATH" bash "$src/scripts/install-packages.sh" "$@"
        else
            as_ordinary_user "$work" PATH="$shims:$login_path" bash "$src/scripts/install-packages.sh" "$@"
        fi >"$work/said" 2>&1
    }
    apt_calls() { cat "$work/apt-calls" 2>/dev/null || true; }

    # Only what the tests, the demo and packaging use is missing.
    test_only="ardour jalv jackd2 pipewire-bin pipewire-jack imagemagick valgrind xvfb"
    tr ' ' '\n' <<<"$test_only lintian python3-matplotlib" >"$work/missing"
    if run_as user build && [ -z "$(apt_calls)" ]; then
        ok "build, without root: nothing more needed"
    else
        bad "build, without root, asked for more: $(cat "$work/said") $(apt_calls)"
    fi

    # Without root: the one line to run with sudo, nothing installed.
    tr ' ' '\n' <<<"$test_only lintian" >"$work/missing"
    status=0; run_as user build test package || status=$?
    sudo_line=$(grep -x ' *sudo apt-get install .*' "$work/said" || true)
    asked=$(sed 's/.*install //' <<<"$sudo_line" | tr ' ' '\n' | sort | paste -sd' ')
    expected=$(sort "$work/missing" | paste -sd' ')
    if [ "$status" -ne 0 ] && [ "$(wc -l <<<"$sudo_line")" -eq 1 ] && [ "$asked" = "$expected" ] &&
       [ -z "$(apt_calls)" ]; then
        ok "test and package, without root: stops with \"$(sed 's/^ *//' <<<"$sudo_line")\""
    else
        bad "test and package, without root: status $status, apt-get calls: $(apt_calls), said: $(cat "$work/said")"
    fi

    # As root: the same packages installed.
    if [ "$(id -u)" -eq 0 ]; then
        if run_as root build test package && grep -qx "install -y -qq .*" "$work/apt-calls" &&
           [ "$(sed -n 's/^install -y -qq //p' "$work/apt-calls" | tr ' ' '\n' | sort | paste -sd' ')" = "$expected" ]; then
            ok "test and package, as root: apt-get installs them"
        else
            bad "test and package, as root: apt-get calls: $(apt_calls), said: $(cat "$work/said")"
        fi
    fi
    ;;

menu_entry)
    # Stand-ins for the build's files.
    files=$work/build
    mkdir -p "$files/Quillarex.vst3/Contents" "$files/Quillarex.lv2"
    echo vst3 >"$files/Quillarex.vst3/Contents/module"
    echo lv2 >"$files/Quillarex.lv2/manifest.ttl"
    echo app >"$files/app"
    echo icon >"$files/icon.png"
    cp "$src/packaging/quillarex.desktop" "$files/"
    homes=("mix desk" 'say "hi"' 'cost $HOME' 'tick `date`' 'back\slash' '100% mine' $'tab\tand  spaces' $'line\nbreak')
    for name in "${homes[@]}"; do
        home="$work/homes/$name" label=$(printf '%q' "$name")
        mkdir -p "$home"
        if ! HOME=$home bash "$src/packaging/linux/install.sh" "$files/Quillarex.vst3" "$files/Quillarex.lv2" \
                "$files/app" "$files/icon.png" "$files/quillarex.desktop" >"$work/said" 2>&1; then
            bad "home $label: install.sh failed: $(cat "$work/said")"
            continue
        fi
        binary=$home/.local/bin/quillarex
        entry=$home/.local/share/applications/quillarex.desktop
        [ -f "$home/.vst3/Quillarex.vst3/Contents/module" ] && [ -f "$home/.lv2/Quillarex.lv2/manifest.ttl" ] &&
            [ -x "$binary" ] || bad "home $label: files missing"
        # What a desktop runs, read back by the rules: the binary, as one argument.
        argv=$(python3 "$here/../support/desktop-exec.py" "$entry" 2>&1 || true)
        if [ "$argv" = "$binary" ]; then
            ok "home $label: $(grep '^Exec=' "$entry")"
        else
            bad "home $label: $(grep '^Exec=' "$entry") runs: $argv"
        fi
    done
    ;;

apt_sources)
    # A machine's apt configuration of its own, in both formats; apt reads
    # only the parts whose names end in .list or .sources.
    etc=$work/etc
    mkdir -p "$etc/sources.list.d" "$etc/apt.conf.d"
    printf 'Dir::Etc "%s/";\n' "$etc" >"$work/apt.conf"
    cat >"$etc/sources.list" <<'EOF'
# deb file:/srv/commented bookworm main
deb [signed-by=/usr/share/keyrings/one.gpg] file:/srv/one bookworm main contrib
deb-src [signed-by=/usr/share/keyrings/one.gpg] file:/srv/one bookworm main contrib
EOF
    echo "deb file:/srv/two bookworm-updates main" >"$etc/sources.list.d/two.list"
    echo "deb file:/srv/off bookworm main" >"$etc/sources.list.d/off.list.disabled"
    cat >"$etc/sources.list.d/three.sources" <<'EOF'
Types: deb
# its snapshot
URIs: file:/srv/three
Suites: bookworm bookworm-security
Components: main
Signed-By: /usr/share/keyrings/three.gpg

Types: deb-src deb
URIs: file:/srv/four
Suites: bookworm
Components: non-free-firmware

Types: rpm
URIs: file:/srv/other
Suites: any
Components: main
EOF
    APT_CONFIG=$work/apt.conf bash "$src/scripts/deb-src-lists.sh" "$work/out" >"$work/said" 2>&1 ||
        bad "deb-src-lists.sh failed: $(cat "$work/said")"

    # The index files apt would fetch with the lists written: sources only,
    # each once.
    mkdir -p "$work/lists/partial"
    APT_CONFIG=$work/apt.conf apt-get -o "Dir::Etc::SourceList=$work/out/sources.list" \
        -o "Dir::Etc::SourceParts=$work/out/sources.list.d" -o "Dir::State::Lists=$work/lists" \
        indextargets --no-release-info --format '$(CREATED_BY) $(SITE) $(RELEASE) $(COMPONENT)' 2>&1 |
        grep . | sort >"$work/targets" || true
    cat >"$work/expected" <<'EOF'
Sources file:/srv/four bookworm non-free-firmware
Sources file:/srv/one bookworm contrib
Sources file:/srv/one bookworm main
Sources file:/srv/three bookworm main
Sources file:/srv/three bookworm-security main
Sources file:/srv/two bookworm-updates main
EOF
    diff -u "$work/expected" "$work/targets" && ok "apt reads deb-src entries for every deb entry, once" ||
        bad "apt reads other targets"
    grep -q '^deb-src \[signed-by=/usr/share/keyrings/one.gpg\] ' "$work/out/sources.list" &&
        grep -qx 'Signed-By: /usr/share/keyrings/three.gpg' "$work/out/sources.list.d/three.sources" &&
        ok "the keys named stay with their entries" || bad "a key's name was lost"
    ;;

*)
    echo "unknown check $check" >&2
    exit 2
    ;;
esac

exit $fail
