"""One picture of what a demo render did: level over time in and out, the gain
change over time, and the long-term spectrum before and after.

Usage: plot_demo.py IN.wav OUT.wav PICTURE.png TITLE
"""
import struct
import sys

import numpy as np

import look

WINDOW_SECONDS = 0.05  # the plug-in's latency (a few samples) is far below this
QUIET_DB = -60.0       # below this the gain of a window means nothing


def read_wav(path):
    """Samples as a (frames, channels) float array and the rate; 16/24/32-bit PCM or 32-bit float."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise SystemExit(f"{path}: not a WAV file")
    position, fmt, fmt_body, samples = 12, None, b"", None
    while position + 8 <= len(data):
        chunk, size = data[position:position + 4], struct.unpack("<I", data[position + 4:position + 8])[0]
        body = data[position + 8:position + 8 + size]
        if chunk == b"fmt ":
            fmt, fmt_body = struct.unpack("<HHIIHH", body[:16]), body
        elif chunk == b"data":
            samples = body
        position += 8 + size + (size & 1)
    code, channels, rate, _, _, bits = fmt
    if code == 0xFFFE:  # extensible: the sub-format's first two bytes are the real code
        code = struct.unpack("<H", fmt_body[24:26])[0]
    if code == 3:
        audio = np.frombuffer(samples, dtype="<f4").astype(np.float64)
    elif bits == 16:
        audio = np.frombuffer(samples, dtype="<i2") / 32768.0
    elif bits == 24:
        raw = np.frombuffer(samples, dtype=np.uint8).reshape(-1, 3)
        ints = (raw[:, 0].astype(np.int32) | (raw[:, 1].astype(np.int32) << 8) | (raw[:, 2].astype(np.int32) << 16))
        audio = np.where(ints >= 1 << 23, ints - (1 << 24), ints) / float(1 << 23)
    else:
        audio = np.frombuffer(samples, dtype="<i4") / 2147483648.0
    return audio.reshape(-1, channels), rate


def levels(audio, rate):
    """RMS level of each window in dBFS, over all channels."""
    window = int(rate * WINDOW_SECONDS)
    count = len(audio) // window
    blocks = audio[:count * window].reshape(count, window, -1)
    rms = np.sqrt(np.mean(blocks ** 2, axis=(1, 2)))
    return np.arange(count) * WINDOW_SECONDS, 20 * np.log10(np.maximum(rms, 1e-10))


def spectrum(audio, rate, size=4096):
    """Long-term average spectrum (Hann windows, half overlap), dBFS of a full-scale sine."""
    mono = audio.mean(axis=1)
    window = np.hanning(size)
    frames = [mono[i:i + size] * window for i in range(0, len(mono) - size, size // 2)]
    power = np.mean([np.abs(np.fft.rfft(frame)) ** 2 for frame in frames], axis=0)
    return np.fft.rfftfreq(size, 1 / rate), 10 * np.log10(np.maximum(power, 1e-20) * 4 / window.sum() ** 2)


def main(in_path, out_path, picture, title):
    source, rate = read_wav(in_path)
    result, _ = read_wav(out_path)
    length = min(len(source), len(result))
    source, result = source[:length], result[:length]

    fig = look.plt.figure(figsize=(look.WIDTH_INCHES, 5.2))
    fig.suptitle(title)
    grid = fig.add_gridspec(2, 2, width_ratios=(1.5, 1))
    level_ax, gain_ax, spectrum_ax = fig.add_subplot(grid[0, 0]), fig.add_subplot(grid[1, 0]), fig.add_subplot(grid[:, 1])

    times, before = levels(source, rate)
    _, after = levels(result, rate)
    level_ax.plot(times, before, color="tab:grey", label="input")
    level_ax.plot(times, after, color="tab:red", label="output")
    level_ax.set_ylabel("level (dBFS, 50 ms RMS)")
    level_ax.set_ylim(-80, 0)
    level_ax.legend(loc="lower right")

    audible = before > QUIET_DB
    gain_ax.plot(times, np.where(audible, after - before, np.nan), color="tab:purple")
    gain_ax.axhline(0, color="grey", linewidth=0.8)
    gain_ax.set_ylabel("gain change (dB)")
    gain_ax.set_xlabel("time (s)")
    for ax in (level_ax, gain_ax):
        ax.set_xlim(0, times[-1] if len(times) else 1)

    frequencies, spectrum_before = spectrum(source, rate)
    _, spectrum_after = spectrum(result, rate)
    spectrum_ax.plot(frequencies, spectrum_before, color="tab:grey", label="input")
    spectrum_ax.plot(frequencies, spectrum_after, color="tab:red", label="output")
    look.hertz_axis(spectrum_ax)
    spectrum_ax.set_ylabel("long-term spectrum (dBFS)")
    spectrum_ax.set_ylim(-130, -20)
    spectrum_ax.legend(loc="upper right")

    look.save(fig, picture)


if __name__ == "__main__":
    main(*sys.argv[1:5])
