#!/bin/sh
# Regenerates demo/vocal.wav: a short synthetic vocal with plenty of sibilance
# (s, sh, t), one loud phrase and one quiet phrase, 48 kHz, 16-bit mono.
# Needs espeak-ng and sox (Debian: apt-get install espeak-ng sox).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

speak() { # text, output file
    espeak-ng -v en-us -s 170 -p 45 -w "$2" "$1"
}

speak "She sells sharp sea shells at the station." "$work/loud.wav"
speak "Sixty six sisters whisper softly." "$work/quiet.wav"

# Dithering is off (-D) so the file is the same on every run.
# Loud phrase peaks at -1 dBFS, the quiet phrase 24 dB lower, with short gaps.
sox -D "$work/loud.wav"  -r 48000 "$work/loud48.wav"  gain -n -1
sox -D "$work/quiet.wav" -r 48000 "$work/quiet48.wav" gain -n -25
sox -D -n -r 48000 -c 1 "$work/gap.wav" trim 0 0.25

sox -D "$work/gap.wav" "$work/loud48.wav" "$work/gap.wav" "$work/quiet48.wav" "$work/gap.wav" \
    -r 48000 -c 1 -b 16 "$here/vocal.wav"
