#!/usr/bin/env bash
# Writes the machine's apt sources as source-package entries, for a private
# apt configuration that fetches Debian sources (scripts/debian-sources.sh):
# each deb entry becomes a deb-src one with the same mirror, suites,
# components and options, so the sources come from wherever, and through
# whatever proxy, the machine gets its packages. It reads the files apt reads:
# sources.list and sources.list.d/*.list (one entry a line) and
# sources.list.d/*.sources (deb822 stanzas).
#   scripts/deb-src-lists.sh FOLDER
# writes FOLDER/sources.list and FOLDER/sources.list.d/, for apt's options
#   -o Dir::Etc::SourceList=FOLDER/sources.list -o Dir::Etc::SourceParts=FOLDER/sources.list.d
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: scripts/deb-src-lists.sh FOLDER" >&2; exit 2; }
out=$1
eval "$(apt-config shell system_list Dir::Etc::SourceList/f system_parts Dir::Etc::SourceParts/d)"
mkdir -p "$out/sources.list.d"

# apt reads only parts whose names are made of these characters.
parts() { find "$system_parts" -maxdepth 1 -type f -regex ".*/[A-Za-z0-9_.-]+\.$1" 2>/dev/null | sort; }

# "deb [options] URI SUITE COMPONENT...": a suite listed both as deb and as
# deb-src is asked for once.
mapfile -t one_line_files < <([ -f "$system_list" ] && echo "$system_list"; parts list)
awk '$1 == "deb" || $1 == "deb-src" { $1 = "deb-src"; if (!seen[$0]++) print }' \
    /dev/null "${one_line_files[@]}" >"$out/sources.list"

# Stanzas, blank-line separated: "Types: deb deb-src" and the like become
# "Types: deb-src"; stanzas of neither type and comment lines are left out.
while IFS= read -r file; do
    awk 'BEGIN { RS = ""; FS = "\n" }
    {
        stanza = ""; wanted = 0
        for (i = 1; i <= NF; i++) {
            line = $i
            if (line ~ /^#/) continue
            if (tolower(line) ~ /^types:/) {
                n = split(substr(line, 7), types, /[ \t]+/)
                for (t = 1; t <= n; t++) if (types[t] == "deb" || types[t] == "deb-src") wanted = 1
                line = "Types: deb-src"
            }
            stanza = stanza line "\n"
        }
        if (wanted) printf "%s%s", (written++ ? "\n" : ""), stanza
    }' "$file" >"$out/sources.list.d/$(basename "$file")"
done < <(parts sources)
