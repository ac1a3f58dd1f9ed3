"""Turns the CSV files of `quillarex-host measure` into the pictures of docs/sound.md.

Usage: plot_curves.py CSVDIR PNGDIR
"""
import math
import os
import sys

import look

SETUP = "48 kHz stereo, every other stage off"


def table(name):
    return look.read_table(os.path.join(CSV, name + ".csv"))


def out(name):
    return os.path.join(PNG, name + ".png")


def equaliser(band, title, default_text):
    _, f, switched = table(f"eq-{band}-frequencies")
    _, _, gains = table(f"eq-{band}-gains")
    fig, axes = look.figure(1, 2, 4.0, f"Tone equaliser, {title}\n{SETUP}, high-pass off; log sweep at -20 dBFS")
    left, right = axes[0]
    frequencies = sorted({h.split(" Hz")[0] for h in switched}, key=float)
    for colour, frequency in zip(look.colours(len(frequencies)), frequencies):
        pair = [h for h in switched if h.startswith(frequency + " Hz")]
        for i, heading in enumerate(pair):
            left.plot(f, switched[heading], color=colour, label=f"{float(frequency):g} Hz" if i == 0 else None)
    left.set_title(f"every switched frequency at {', '.join(h.split('Hz ')[1] for h in pair)}")
    for colour, heading in zip(look.colours(len(gains)), gains):
        right.plot(f, gains[heading], color=colour, label=heading.split("Hz ")[1])
    right.set_title(f"the knob's range at {default_text}")
    for ax in (left, right):
        look.hertz_axis(ax)
        ax.set_ylabel("gain (dB)")
        ax.set_ylim(-14, 20 if band == "top" else 14)
        ax.legend(loc="best", ncol=2)
    look.save(fig, out(f"eq-{band}"))


def high_pass():
    _, f, curves = table("hpf")
    fig, axes = look.figure(1, 1, 3.6, f"High-pass at its settings\n{SETUP}, the other bands at 0 dB; log sweep at -20 dBFS")
    ax = axes[0][0]
    for colour, heading in zip(look.colours(len(curves)), curves):
        label = "0 Hz (switched out)" if heading == "0 Hz" else heading
        ax.plot(f, curves[heading], color=colour, label=label)
    ax.axhline(-3, color="grey", linestyle=":", linewidth=1)
    ax.text(11, -2.6, "-3 dB", color="grey", fontsize=7.5)
    look.hertz_axis(ax, 10, 2000)
    ax.set_ylim(-40, 3)
    ax.set_ylabel("gain (dB)")
    ax.legend(loc="lower right", ncol=2)
    look.save(fig, out("hpf"))


MODELS = ("FET", "Opto", "Series")


def compressor_static():
    _, levels, curves = table("comp-static")
    fig, axes = look.figure(2, 3, 6.6, "Compressor static curves, makeup 0 dB\nsquare wave (peak = RMS), each level held 250 ms; " + SETUP)
    for column, model in enumerate(MODELS):
        headings = [h for h in curves if h.startswith(model + " ")]
        top, bottom = axes[0][column], axes[1][column]
        top.plot(levels, levels, color="grey", linestyle=":", linewidth=1, label="1:1")
        for colour, heading in zip(look.colours(len(headings)), headings):
            amount = heading.split(" ")[1]
            top.plot(levels, curves[heading], color=colour, label=f"comp {amount}")
            bottom.plot(levels, [i - o for i, o in zip(levels, curves[heading])], color=colour, label=f"comp {amount}")
        top.set_title(model)
        top.set_ylabel("output level (dBFS)")
        top.set_xlim(-60, 0)
        top.set_ylim(-60, 0)
        bottom.set_ylabel("gain reduction (dB)")
        bottom.set_xlim(-60, 0)
        bottom.set_ylim(-1, 33)
        for ax in (top, bottom):
            ax.set_xlabel("input level (dBFS)")
            ax.legend(loc="upper left")
    look.save(fig, out("comp-static"))


def compressor_timing():
    _, t, curves = table("comp-timing")
    fig, axes = look.figure(1, 2, 3.8, "Compressor gain over time, comp 50 %, makeup 0 dB\n"
                                       "square wave at -40 dBFS, up to -10 dBFS at 0 ms, down at 1000 ms; " + SETUP)
    attack, whole = axes[0]
    for colour, model in zip(("tab:red", "tab:blue", "tab:purple"), MODELS):
        attack.plot(t, curves[model], color=colour, label=model)
        whole.plot(t, curves[model], color=colour, label=model)
    attack.set_xlim(-5, 60)
    attack.set_title("attack: the first 60 ms after the step up")
    whole.set_xlim(-100, 4000)
    whole.set_title("attack and release")
    whole.axvline(1000, color="grey", linestyle=":", linewidth=1)
    for ax in (attack, whole):
        ax.set_xlabel("time (ms)")
        ax.set_ylabel("gain change (dB)")
        ax.legend(loc="lower right")
    look.save(fig, out("comp-timing"))


def de_esser():
    fig, axes = look.figure(1, 3, 3.8, "De-esser, sibilance frequency 5500 Hz\nsteady tones at -20 dBFS, 1/12 octave apart; " + SETUP)
    for ax, name, title in ((axes[0][0], "deesser-split", "Split band: gain"),
                            (axes[0][1], "deesser-broadband", "Broadband: gain")):
        _, f, curves = table(name)
        for colour, heading in zip(look.colours(len(curves)), curves):
            ax.plot(f, curves[heading], color=colour, label=f"de-essing {heading}")
        ax.set_title(title)
        ax.set_ylim(-17, 1)
        ax.set_ylabel("gain (dB)")
    _, f, curves = table("deesser-listen")
    ax = axes[0][2]
    for colour, heading in zip(("tab:blue", "navy", "tab:orange", "saddlebrown"), curves):
        ax.plot(f, curves[heading], color=colour, label=heading)
    ax.set_title("listen switch on: what was taken away")
    ax.set_ylim(-60, 1)
    ax.set_ylabel("level re input (dB)")
    for ax in axes[0]:
        look.hertz_axis(ax, 1000, 20000)
        ax.axvline(5500, color="grey", linestyle=":", linewidth=1)
        ax.legend(loc="lower left")
    look.save(fig, out("deesser"))


def air():
    fig, axes = look.figure(1, 3, 3.8, "Air band\nsteady tones, level and frequency as marked; " + SETUP)
    _, levels, curves = table("air-level")
    ax = axes[0][0]
    for colour, heading in zip(("tab:orange", "saddlebrown", "tab:cyan", "navy"), curves):
        ax.plot(levels, curves[heading], color=colour, label=f"{heading.split()[0]}, air {heading.split()[1]}")
    ax.set_title("gain at 16 kHz against the tone's level")
    ax.set_xlabel("input level (dBFS)")
    ax.set_ylabel("gain at 16 kHz (dB)")
    ax.set_xlim(-70, 0)
    ax.legend(loc="upper right")
    for ax, character in ((axes[0][1], "open"), (axes[0][2], "silk")):
        _, f, curves = table(f"air-response-{character}")
        for colour, heading in zip(look.colours(len(curves)), curves):
            ax.plot(f, curves[heading], color=colour, label=f"tones at {heading}")
        look.hertz_axis(ax, 200, 20000)
        ax.set_title(f"{character.capitalize()}, air 100 %: the shelf at four levels")
        ax.set_ylabel("gain (dB)")
        ax.set_ylim(-0.5, 6.5)
        ax.legend(loc="upper left")
    look.save(fig, out("air"))


SATURATIONS = ("Warm", "Bite", "Clean", "Tape")


def panel_title(name):
    return name if name == "Tape" else f"Preamp {name}"


def setting_label(name, heading):
    return ("tape " if name == "Tape" else "drive ") + heading.split()[1]


def saturation_panels(title, height=5.8):
    fig, axes = look.figure(2, 2, height, title)
    return fig, [axes[i // 2][i % 2] for i in range(4)]


def grouped(curves, name):
    headings = [h for h in curves if h.startswith(name + " ")]
    return zip(look.colours(len(headings)), headings)


def saturation_figure(picture, title, draw, xlabel, ylabel, xlim, ylim, legend):
    """One panel per preamp character and one for tape, each drawn by draw(ax, name)."""
    fig, panels = saturation_panels(title)
    for ax, name in zip(panels, SATURATIONS):
        draw(ax, name)
        ax.set_title(panel_title(name))
        ax.set_xlabel(xlabel)
        ax.set_ylabel(ylabel)
        if xlim is not None:
            ax.set_xlim(*xlim)
        ax.set_ylim(*ylim)
        ax.legend(loc=legend)
    look.save(fig, out(picture))


def saturation_transfer():
    _, x, curves = table("saturation-transfer")

    def draw(ax, name):
        ax.plot([-1, 1], [-1, 1], color="grey", linestyle=":", linewidth=1, label="unchanged")
        for colour, heading in grouped(curves, name):
            ax.plot(x, curves[heading], color=colour, label=setting_label(name, heading))

    saturation_figure("saturation-transfer",
                      "Preamp and tape transfer curves\none period of a 50 Hz sine at 0 dBFS; " + SETUP,
                      draw, "input (full scale = 1)", "output", (-1, 1), (-1, 1), "upper left")


def saturation_harmonics():
    _, harmonics, curves = table("saturation-harmonics")

    def draw(ax, name):
        group = list(grouped(curves, name))
        width = 0.8 / len(group)
        for i, (colour, heading) in enumerate(group):
            levels = [max(v, -160.0) for v in curves[heading]]
            positions = [h - 0.4 + width * (i + 0.5) for h in harmonics]
            ax.bar(positions, [v + 160 for v in levels], bottom=-160, width=width, color=colour,
                   label=setting_label(name, heading))
        ax.set_xticks(harmonics)

    saturation_figure("saturation-harmonics",
                      "Preamp and tape: harmonics of a 1 kHz sine at -6 dBFS\n" + SETUP,
                      draw, "harmonic (x 1 kHz)", "level (dBFS)", None, (-160, 0), "upper right")


def saturation_thdn():
    _, levels, curves = table("saturation-thdn")

    def draw(ax, name):
        for colour, heading in grouped(curves, name):
            ax.plot(levels, curves[heading], color=colour, marker=".", markersize=3,
                    label=setting_label(name, heading))

    saturation_figure("saturation-thdn",
                      "Preamp and tape: THD+N of a 1 kHz sine against its level\n"
                      "everything but the fitted fundamental, full band; " + SETUP,
                      draw, "input level (dBFS)", "THD+N (dB)", (-40, 0), (-140, 0), "lower right")


def strip():
    _, f, curves = table("strip")
    programs = []
    for heading in curves:
        name = heading.rsplit(" ", 2)[0]
        if name not in programs:
            programs.append(name)
    fig, axes = look.figure(2, 2, 6.2, "The whole strip: each factory program at a quiet and a loud level\n"
                                       "steady tones 1/6 octave apart, each held 300 ms; 48 kHz stereo, every stage as the program sets it")
    for ax, program in zip([axes[i // 2][i % 2] for i in range(4)], programs):
        for colour, level in (("tab:blue", "-40"), ("tab:red", "-10")):
            ax.plot(f, curves[f"{program} {level} dBFS"], color=colour, label=f"tones at {level} dBFS")
        look.hertz_axis(ax)
        ax.set_title(program)
        ax.set_ylabel("gain (dB)")
        ax.set_ylim(-40, 12)
        ax.legend(loc="lower center")
    look.save(fig, out("strip"))


if __name__ == "__main__":
    CSV, PNG = sys.argv[1], sys.argv[2]
    os.makedirs(PNG, exist_ok=True)
    equaliser("top", "top shelf", "10 kHz")
    equaliser("clarity", "clarity (cut at 250 Hz, bell at the clarity frequency)", "3 kHz")
    equaliser("body", "body shelf", "120 Hz")
    high_pass()
    compressor_static()
    compressor_timing()
    de_esser()
    air()
    saturation_transfer()
    saturation_harmonics()
    saturation_thdn()
    strip()
