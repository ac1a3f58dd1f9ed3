"""The one look of every sound picture: size, fonts, grids and axis units."""
import csv

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib.ticker import FuncFormatter  # noqa: E402

WIDTH_INCHES = 10.0
DPI = 100

plt.rcParams.update({
    "font.size": 9,
    "axes.titlesize": 10,
    "axes.grid": True,
    "grid.alpha": 0.35,
    "grid.linewidth": 0.6,
    "axes.spines.top": False,
    "axes.spines.right": False,
    "legend.fontsize": 7.5,
    "legend.framealpha": 0.85,
    "lines.linewidth": 1.3,
    "figure.titlesize": 11,
})


def read_table(path):
    """A measured CSV as (x heading, x values, {curve heading: values}) in file order."""
    with open(path, newline="") as f:
        rows = list(csv.reader(f))
    headings, values = rows[0], [[float(v) for v in row] for row in rows[1:]]
    columns = {h: [row[i] for row in values] for i, h in enumerate(headings)}
    x_heading = headings[0]
    return x_heading, columns.pop(x_heading), columns


def figure(rows, columns, height_inches, title):
    fig, axes = plt.subplots(rows, columns, figsize=(WIDTH_INCHES, height_inches), squeeze=False)
    fig.suptitle(title)
    return fig, axes


def _hertz(value, _):
    return f"{value / 1000:g}k" if value >= 1000 else f"{value:g}"


def hertz_axis(ax, low=20, high=20000):
    """Frequency on a log axis labelled 20, 50, 100 ... 10k, 20k."""
    ax.set_xscale("log")
    ax.set_xlim(low, high)
    ticks = [t for t in (10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000) if low <= t <= high]
    ax.set_xticks(ticks)
    ax.xaxis.set_major_formatter(FuncFormatter(_hertz))
    ax.xaxis.set_minor_formatter(FuncFormatter(lambda *_: ""))
    ax.set_xlabel("frequency (Hz)")
    ax.grid(True, which="minor", alpha=0.12)


def save(fig, path):
    fig.tight_layout()
    fig.savefig(path, dpi=DPI)
    plt.close(fig)
    print(path)


def colours(count):
    cmap = plt.get_cmap("viridis")
    return [cmap(0.9 * i / max(1, count - 1)) for i in range(count)]
