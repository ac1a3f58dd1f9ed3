"""Joins PCM WAV files of one format (16 bits or more) into one, with a short
silence before, between and after them, so that each stays apart in a picture.

Usage: join_wav.py OUT.wav IN.wav...
"""
import sys
import wave

GAP_SECONDS = 0.25


def main(out_path, in_paths):
    if not in_paths:
        raise SystemExit("join_wav.py: no input files")
    with wave.open(in_paths[0]) as first:
        channels, width, rate = first.getnchannels(), first.getsampwidth(), first.getframerate()
    silence = bytes(int(rate * GAP_SECONDS) * channels * width)

    with wave.open(out_path, "wb") as out:
        out.setnchannels(channels)
        out.setsampwidth(width)
        out.setframerate(rate)
        out.writeframes(silence)
        for path in in_paths:
            with wave.open(path) as part:
                if (part.getnchannels(), part.getsampwidth(), part.getframerate()) != (channels, width, rate):
                    raise SystemExit(f"join_wav.py: {path} differs in format from {in_paths[0]}")
                out.writeframes(part.readframes(part.getnframes()))
            out.writeframes(silence)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
