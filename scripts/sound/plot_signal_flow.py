"""The strip's signal flow as a picture for the user's guide: the stages in the
order the engine runs them, and the three signals that leave the main path
(the dry input for the mix, the removed sibilance for DELTA, the untouched
input for BYPASS) and the level the air band follows.

Usage: plot_signal_flow.py PICTURE.png
"""
import sys

from matplotlib.patches import FancyBboxPatch, Rectangle

import look

BOX_WIDTH, BOX_HEIGHT = 1.3, 0.92
MAIN_ROW, OUTPUT_ROW = 3.0, 1.05
STAGE_COLOUR, TRIM_COLOUR, SWITCH_COLOUR = "#f3e6c8", "#dde3ea", "#e8dcef"
SIDE_COLOUR = "#6b6b6b"

# (x of the centre, title, what it offers, colour), in the engine's order.
MAIN_PATH = [
    (1.5, "INPUT", "trim", TRIM_COLOUR),
    (3.35, "PREAMP", "Warm, Bite or\nClean; drive", STAGE_COLOUR),
    (5.0, "TAPE", "saturation", STAGE_COLOUR),
    (6.75, "COMPRESSOR", "FET, Opto or\nSeries", STAGE_COLOUR),
    (8.4, "TONE EQ", "HPF, body,\nclarity, top", STAGE_COLOUR),
    (10.05, "DE-ESSER", "split band or\nbroadband", STAGE_COLOUR),
    (11.7, "AIR", "Open or Silk", STAGE_COLOUR),
]
OUTPUT_PATH = [
    (5.6, "MIX", "processed\nagainst dry", TRIM_COLOUR),
    (7.25, "DELTA", "when on: the\nremoved sibilance", SWITCH_COLOUR),
    (8.9, "OUTPUT", "trim", TRIM_COLOUR),
    (10.55, "BYPASS", "when on: the\ninput as it came", SWITCH_COLOUR),
]


def box(ax, x, y, title, detail, colour):
    ax.add_patch(FancyBboxPatch((x - BOX_WIDTH / 2, y - BOX_HEIGHT / 2), BOX_WIDTH, BOX_HEIGHT,
                                boxstyle="round,pad=0.02,rounding_size=0.08",
                                facecolor=colour, edgecolor="#333333", linewidth=1.0))
    ax.text(x, y + 0.22, title, ha="center", va="center", fontsize=9, fontweight="bold")
    ax.text(x, y - 0.13, detail, ha="center", va="center", fontsize=7.5, linespacing=1.25)


def arrow(ax, points, side=False, label=None, label_at=None, label_align="left"):
    """A path through the points, with the head at the last one."""
    style = dict(color=SIDE_COLOUR if side else "black", linewidth=1.0 if side else 1.6,
                 linestyle=(0, (4, 3)) if side else "-")
    xs, ys = zip(*points)
    ax.plot(xs[:-1], ys[:-1], solid_capstyle="butt", **style)
    ax.annotate("", xy=points[-1], xytext=points[-2],
                arrowprops=dict(arrowstyle="-|>", mutation_scale=11, shrinkA=0, shrinkB=0,
                                color=style["color"], linewidth=style["linewidth"],
                                linestyle="-"))
    if label:
        ax.text(*label_at, label, ha=label_align, va="center", fontsize=7, color=SIDE_COLOUR, style="italic")


def main(picture):
    fig = look.plt.figure(figsize=(look.WIDTH_INCHES, 3.7))
    ax = fig.add_axes((0, 0, 1, 1))
    ax.set_xlim(0, 13)
    ax.set_ylim(-0.05, 4.0)
    ax.axis("off")

    half = BOX_WIDTH / 2
    main_top, main_bottom = MAIN_ROW + BOX_HEIGHT / 2, MAIN_ROW - BOX_HEIGHT / 2
    output_bottom = OUTPUT_ROW - BOX_HEIGHT / 2

    # The oversampled section behind preamp and tape.
    left, right = MAIN_PATH[1][0] - half - 0.12, MAIN_PATH[2][0] + half + 0.12
    ax.add_patch(Rectangle((left, main_bottom - 0.12), right - left, BOX_HEIGHT + 0.45,
                           facecolor="none", edgecolor=SIDE_COLOUR, linewidth=0.9, linestyle=(0, (2, 2))))
    ax.text((left + right) / 2, main_top + 0.2, "4x oversampled", ha="center", va="center",
            fontsize=7, color=SIDE_COLOUR, style="italic")

    for x, title, detail, colour in MAIN_PATH:
        box(ax, x, MAIN_ROW, title, detail, colour)
    for x, title, detail, colour in OUTPUT_PATH:
        box(ax, x, OUTPUT_ROW, title, detail, colour)

    # The main path: in, along the top row, back down to the bottom row, out.
    ax.text(0.05, MAIN_ROW, "in", ha="left", va="center", fontsize=9, fontweight="bold")
    arrow(ax, [(0.28, MAIN_ROW), (MAIN_PATH[0][0] - half, MAIN_ROW)])
    for (x, *_), (next_x, *_) in zip(MAIN_PATH, MAIN_PATH[1:]):
        arrow(ax, [(x + half, MAIN_ROW), (next_x - half, MAIN_ROW)])
    turn_y = (main_bottom + OUTPUT_ROW + BOX_HEIGHT / 2) / 2
    mix_x = OUTPUT_PATH[0][0]
    arrow(ax, [(MAIN_PATH[-1][0], main_bottom), (MAIN_PATH[-1][0], turn_y),
               (mix_x - half - 0.35, turn_y), (mix_x - half - 0.35, OUTPUT_ROW), (mix_x - half, OUTPUT_ROW)])
    for (x, *_), (next_x, *_) in zip(OUTPUT_PATH, OUTPUT_PATH[1:]):
        arrow(ax, [(x + half, OUTPUT_ROW), (next_x - half, OUTPUT_ROW)])
    arrow(ax, [(OUTPUT_PATH[-1][0] + half, OUTPUT_ROW), (12.45, OUTPUT_ROW)])
    ax.text(12.52, OUTPUT_ROW, "out", ha="left", va="center", fontsize=9, fontweight="bold")

    # What leaves the main path.
    dry_x, dry_y = (MAIN_PATH[0][0] + half + MAIN_PATH[1][0] - half) / 2, 0.42
    arrow(ax, [(dry_x, MAIN_ROW), (dry_x, dry_y), (mix_x, dry_y), (mix_x, output_bottom)], side=True,
          label="dry: the input after its trim", label_at=(dry_x + 0.1, dry_y + 0.13))
    raw_x, raw_y = 0.5, 0.12
    bypass_x = OUTPUT_PATH[-1][0]
    arrow(ax, [(raw_x, MAIN_ROW), (raw_x, raw_y), (bypass_x, raw_y), (bypass_x, output_bottom)], side=True,
          label="the input as it arrived, before the trim", label_at=(raw_x + 0.1, raw_y + 0.13))
    deesser_x, delta_x = MAIN_PATH[5][0], OUTPUT_PATH[1][0]
    delta_y = OUTPUT_ROW + BOX_HEIGHT / 2 + 0.2
    arrow(ax, [(deesser_x - 0.3, main_bottom), (deesser_x - 0.3, delta_y), (delta_x, delta_y),
               (delta_x, OUTPUT_ROW + BOX_HEIGHT / 2)], side=True,
          label="what the de-esser removed", label_at=(delta_x + 0.1, delta_y + 0.13))
    air_x = MAIN_PATH[6][0]
    level_y = main_top + 0.22
    arrow(ax, [(deesser_x + 0.3, main_top), (deesser_x + 0.3, level_y), (air_x - 0.3, level_y),
               (air_x - 0.3, main_top)], side=True,
          label="level", label_at=((deesser_x + air_x) / 2, level_y + 0.13), label_align="center")

    # The axes fill the figure, so there is no layout to tighten.
    fig.savefig(picture, dpi=look.DPI)
    print(picture)


if __name__ == "__main__":
    main(sys.argv[1])
