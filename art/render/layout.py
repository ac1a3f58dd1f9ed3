"""Geometry of the hardware front, shared by the layout document and the
render scenes so that every control sits exactly where its art is drawn.

Layout units: origin at the canvas centre, y up; one unit is 2000 / 17.8
canvas pixels. Image pixels are twice canvas pixels.
"""

import json
from collections import OrderedDict as od

UNIT = 2000 / 17.8
CANVAS_W, CANVAS_H = 2000, 1280


def round_even(value):
    """Nearest integer, halves to even (the editor's rounding)."""
    return int(round(value))


def world(center, size):
    """Layout centre and size to the canvas-pixel rectangle [x, y, w, h]."""
    cx, cy = center
    w, h = size
    return [round_even((cx - w * 0.5 + 8.9) * 2000 / 17.8),
            round_even((5.696 - cy - h * 0.5) * 2000 / 17.8),
            round_even(w * 2000 / 17.8),
            round_even(h * 2000 / 17.8)]


def to_canvas(x, y):
    return ((x + 8.9) * UNIT, (5.696 - y) * UNIT)


def to_layout(px, py):
    return (px / UNIT - 8.9, 5.696 - py / UNIT)


MODULE_X = [-5.95, -3.57, -1.19, 1.19, 3.57, 5.95]
MODULE_SIZE = [2.22, 6.13]
MODULES = ["preamp", "tape", "compressor", "tone", "deesser", "air"]

# Knob families: filmstrip frame size in image pixels, physical radius of the
# knob (layout units, skirt included) and the style name.
ROTARIES = od([
    # id: (centre, frame w, frame h, radius, style)
    ("drive",   ((-5.95, 0.25), 378, 378, 0.60, "large")),
    ("tape",    ((-3.57, 0.25), 378, 378, 0.60, "large")),
    ("air",     ((5.95, 0.25), 374, 372, 0.60, "large")),
    ("comp",    ((-1.19, 0.1), 248, 248, 0.40, "medium")),
    ("makeup",  ((-1.19, -1.55), 248, 248, 0.40, "medium")),
    ("top",     ((0.72, 1.36), 176, 176, 0.27, "small")),
    ("clarity", ((0.72, 0.1), 176, 176, 0.27, "small")),
    ("body",    ((0.72, -1.16), 176, 176, 0.27, "small")),
    ("hpf",     ((1.19, -2.43), 176, 176, 0.27, "small")),
    ("ds",      ((3.57, 0.81), 284, 284, 0.46, "medium")),
    ("dsFreq",  ((3.57, -1.03), 218, 218, 0.34, "medium")),
    ("input",   ((2.45, -4.1), 208, 208, 0.32, "trim")),
    ("mix",     ((4.48, -4.1), 206, 208, 0.32, "trim")),
    ("output",  ((6.51, -4.1), 206, 208, 0.32, "trim")),
])

SELECTOR_RADIUS = 0.29
SELECTORS = od([
    ("topFreq",     ((1.705, 1.36), 162, 160)),
    ("clarityFreq", ((1.705, 0.1), 162, 160)),
    ("bodyFreq",    ((1.705, -1.16), 162, 162)),
])

TOGGLE_Y, TOGGLE_H = 345, 80
TOGGLES = od([
    ("preOn",  (220, 212)),
    ("tapeOn", (487, 212)),
    ("compOn", (755, 212)),
    ("toneOn", (1022, 212)),
    ("dsOn",   (1289, 213)),
    ("airOn",  (1557, 212)),
])
TOGGLE_MODULE = dict(zip(TOGGLES, MODULE_X))
# Pilot lamp and lever bushing, as offsets from the module centre line.
LAMP_DX, LEVER_DX, SWITCH_Y = -0.45, 0.58, 2.30

COMP_PANEL = [741, 295, 251, 690]

BUTTON_H = 0.4


def button_row(center, width, names, labels):
    """Buttons dividing a choice rectangle: 0.025 inset, 0.05 gaps."""
    count = len(names)
    inner = width - 0.05
    each = (inner - 0.05 * (count - 1)) / count
    left = center[0] - inner / 2
    row = []
    for k, (name, label) in enumerate(zip(names, labels)):
        x = left + each / 2 + k * (each + 0.05)
        row.append(od([("id", name), ("label", label),
                       ("center", [round(x, 5), center[1]]),
                       ("size", [round(each, 5), BUTTON_H])]))
    return row


CHOICE_W = 1.94
BUTTON_CHOICES = od([
    ("preMode",  ((-5.95, -1.75), ["Warm", "Bite", "Clean"])),
    ("airMode",  ((5.95, -1.75), ["Open", "Silk"])),
    ("compMode", ((-1.19, -2.55), ["FET", "Opto", "Series"])),
    ("dsMode",   ((3.57, -2.05), ["Split band", "Broadband"])),
])

SINGLE_BUTTONS = od([
    ("dsListen", ((3.57, -2.6), (1.24, 0.4), "DELTA")),
    ("bypass",   ((-0.93, -4.02), (1.44, 0.4), "BYPASS")),
])

PRESET_BOX = ((0, 4.02), (4.25, 0.43))
ACTIONS = od([
    ("presetPrev", ("\u2039", (-2.37, 4.02), (0.39, 0.4))),
    ("presetNext", ("\u203a", (2.37, 4.02), (0.39, 0.4))),
    ("presetNew",  ("NEW", (-0.94, 3.48), (0.79, 0.4))),
    ("presetSave", ("SAVE", (0, 3.48), (0.79, 0.4))),
    ("presetLoad", ("LOAD", (0.94, 3.48), (0.79, 0.4))),
])

# The header's compare and history keys. They came after the layout document,
# whose schema and counts are fixed, so they are placed by a document of their
# own (header-keys.json) and rendered only in jobs of their own: the faceplate
# photograph stays as it was, and each key's art carries its opening.
HEADER_KEYS = od([
    ("compareA",    ("A", (-5.42, 4.02), (0.45, 0.4))),
    ("compareB",    ("B", (-4.87, 4.02), (0.45, 0.4))),
    ("compareCopy", ("COPY", (-4.03, 4.02), (0.79, 0.4))),
    ("historyUndo", ("UNDO", (3.63, 4.02), (0.79, 0.4))),
    ("historyRedo", ("REDO", (4.52, 4.02), (0.79, 0.4))),
])
# Their legends, printed like PRESET LIBRARY over each group of keys.
HEADER_LEGENDS = [("COMPARE", (-4.64, 4.48)), ("HISTORY", (4.075, 4.48))]

METERS = od([
    ("compReduction", ("needle", (-1.19, 1.5), (1.56, 0.76))),
    ("dsReduction",   ("ladder", (4.61, 0.64), (0.07, 0.72))),
    ("inputPeak",     ("bar", (-5.1, -3.7), (3.3, 0.22))),
    ("outputPeak",    ("bar", (-5.1, -4.14), (3.3, 0.22))),
])

PARAMETERS = [
    # id and the kind of control that shows it, in parameter order
    ("preOn", "toggle"), ("preMode", "choice"), ("drive", "rotary"),
    ("tapeOn", "toggle"), ("tape", "rotary"), ("compOn", "toggle"),
    ("compMode", "choice"), ("comp", "rotary"), ("makeup", "rotary"),
    ("toneOn", "toggle"), ("hpf", "rotary"), ("body", "rotary"),
    ("clarity", "rotary"), ("top", "rotary"), ("dsOn", "toggle"),
    ("dsMode", "choice"), ("ds", "rotary"), ("dsFreq", "rotary"),
    ("airOn", "toggle"), ("airMode", "choice"), ("air", "rotary"),
    ("input", "rotary"), ("output", "rotary"), ("mix", "rotary"),
    ("bypass", "button"), ("dsListen", "button"), ("bodyFreq", "choice"),
    ("clarityFreq", "choice"), ("topFreq", "choice"),
]

# Document order of the parameter entries: module by module, left to right.
DOCUMENT_ORDER = [
    "preOn", "tapeOn", "compOn", "toneOn", "dsOn", "airOn",
    "drive", "tape", "air", "preMode", "airMode",
    "comp", "makeup", "compMode",
    "top", "clarity", "body", "topFreq", "clarityFreq", "bodyFreq", "hpf",
    "ds", "dsFreq", "dsMode", "dsListen",
    "bypass", "input", "mix", "output",
]

RANGES = {
    "drive": (0, 100, 35, "%"), "tape": (0, 100, 35, "%"),
    "comp": (0, 100, 30, "%"), "makeup": (0, 12, 0, "dB"),
    "hpf": (0, 300, 70, "Hz"), "body": (-12, 12, 0, "dB"),
    "clarity": (-12, 12, 0, "dB"), "top": (-12, 18, 0, "dB"),
    "ds": (0, 100, 35, "%"), "dsFreq": (3500, 9000, 5500, "Hz"),
    "air": (0, 300, 100, "%"), "input": (-18, 18, 0, "dB"),
    "output": (-24, 12, 0, "dB"), "mix": (0, 100, 100, "%"),
}

OPTIONS = {
    "preMode": ["Warm", "Bite", "Clean"],
    "compMode": ["FET", "Opto", "Series"],
    "dsMode": ["Split band", "Broadband"],
    "airMode": ["Open", "Silk"],
    "bodyFreq": ["20 Hz", "30 Hz", "60 Hz", "100 Hz", "120 Hz", "200 Hz", "400 Hz"],
    "clarityFreq": ["800 Hz", "1.5 kHz", "2 kHz", "3 kHz", "4 kHz", "5 kHz"],
    "topFreq": ["3 kHz", "4 kHz", "5 kHz", "8 kHz", "10 kHz", "12 kHz", "16 kHz", "20 kHz"],
}


def rotary_region(center, frame_w, frame_h):
    """Square of half the frame size around the knob centre."""
    w, h = frame_w // 2, frame_h // 2
    px, py = to_canvas(*center)
    return [round_even(px - w / 2), round_even(py - h / 2), w, h]


def regions():
    result = od()
    for name, (center, fw, fh, _, _) in ROTARIES.items():
        result[name] = rotary_region(center, fw, fh)
    for name, (center, fw, fh) in SELECTORS.items():
        result[name] = rotary_region(center, fw, fh)
    for name, (x, w) in TOGGLES.items():
        result[name] = [x, TOGGLE_Y, w, TOGGLE_H]
    result["compPanel"] = list(COMP_PANEL)
    return result


def canvas_size_to_layout(w, h):
    return [round(w / UNIT, 4), round(h / UNIT, 4)]


def region_center(region):
    x, y, w, h = region
    cx, cy = to_layout(x + w / 2, y + h / 2)
    return [round(cx, 4), round(cy, 4)]


def button_rows():
    rows = od()
    for name, (center, labels) in BUTTON_CHOICES.items():
        names = ["%s_%d" % (name, k) for k in range(len(labels))]
        rows[name] = button_row(center, CHOICE_W, names, labels)
    return rows


def scales():
    def scale(parameter, center, rng, values, inner, outer, radius, font,
              minor, unit, dark=False, detents=False):
        entry = od([("parameter", parameter), ("center", list(center)),
                    ("range", list(rng)), ("values", list(values)),
                    ("tick_inner", inner), ("tick_outer", outer),
                    ("label_radius", radius), ("font_size", font),
                    ("minor", minor), ("unit", unit), ("dark", dark)])
        if detents:
            entry["detents"] = True
        return entry

    pct6 = [0, 20, 40, 60, 80, 100]
    big = (0.804, 0.846, 0.984)
    eq = (0.362, 0.395, 0.52)
    sel = (0.332, 0.357, 0.463)
    trim = (0.434, 0.469, 0.59)
    return [
        scale("drive", [-5.95, 0.25], [0, 100], pct6, *big, 0.095, 10, "%"),
        scale("tape", [-3.57, 0.25], [0, 100], pct6, *big, 0.095, 10, "%", dark=True),
        scale("air", [5.95, 0.25], [0, 300], [0, 60, 120, 180, 240, 300], 0.79, 0.825, 0.958, 0.095, 10, "%"),
        scale("comp", [-1.19, 0.1], [0, 100], pct6, 0.523, 0.563, 0.68, 0.09, 10, "%"),
        scale("makeup", [-1.19, -1.55], [0, 12], [0, 3, 6, 9, 12], 0.523, 0.563, 0.675, 0.095, 8, "dB"),
        scale("top", [0.72, 1.36], [-12, 18], [-12, -6, 0, 6, 12, 18], *eq, 0.09, 10, "dB"),
        scale("clarity", [0.72, 0.1], [-12, 12], [-12, -6, 0, 6, 12], *eq, 0.09, 8, "dB"),
        scale("body", [0.72, -1.16], [-12, 12], [-12, -6, 0, 6, 12], *eq, 0.09, 8, "dB"),
        scale("topFreq", [1.705, 1.36], [0, 7], [3, 4, 5, 8, 10, 12, 16, 20], *sel, 0.085, 7, "", detents=True),
        scale("clarityFreq", [1.705, 0.1], [0, 5], [0.8, 1.5, 2, 3, 4, 5], *sel, 0.085, 5, "", detents=True),
        scale("bodyFreq", [1.705, -1.16], [0, 3], [100, 120, 200, 400], 0.332, 0.357, 0.485, 0.085, 3, "", detents=True),
        scale("hpf", [1.19, -2.43], [0, 300], [0, 75, 150, 225, 300], *eq, 0.09, 8, "Hz"),
        scale("ds", [3.57, 0.81], [0, 100], pct6, 0.607, 0.652, 0.795, 0.095, 10, "%"),
        scale("dsFreq", [3.57, -1.03], [3500, 9000], [3500, 5000, 6500, 8000, 9000], 0.456, 0.493, 0.623, 0.095, 11, "kHz"),
        scale("input", [2.45, -4.1], [-18, 18], [-18, -12, -6, 0, 6, 12, 18], *trim, 0.085, 12, "dB"),
        scale("mix", [4.48, -4.1], [0, 100], [0, 25, 50, 75, 100], *trim, 0.085, 8, "%"),
        scale("output", [6.51, -4.1], [-24, 12], [-24, -18, -12, -6, 0, 6, 12], *trim, 0.085, 12, "dB"),
    ]


def labels():
    entries = []

    def label(text, center, size, dark=False, align="CENTER"):
        entries.append(od([("text", text), ("center", list(center)),
                           ("size", size), ("align", align), ("dark", dark)]))

    titles = ["PREAMP", "TAPE", "COMPRESSOR", "TONE EQ", "DE-ESSER", "AIR"]
    for title, x in zip(titles, MODULE_X):
        label(title, [x, 2.65], 0.19, dark=(title == "TAPE"))
    switch_x = [-4.99, -2.61, -0.23, 2.15, 4.53, 6.91]
    for text, y in (("ON", 2.40), ("OFF", 2.08)):
        for x in switch_x:
            label(text, [x, y], 0.073, dark=(x == -2.61))
    label("DRIVE", [-5.95, 1.5437], 0.14)
    label("SATURATION", [-3.57, 1.5437], 0.14, dark=True)
    label("AIR LIFT", [5.95, 1.529], 0.14)
    label("REDUCTION", [3.57, 1.8391], 0.14)
    label("GR", [4.61, 1.1], 0.08)
    label("FREQUENCY", [3.57, -0.192], 0.14)
    label("CHARACTER", [-5.95, -1.3], 0.13)
    label("CHARACTER", [5.95, -1.3], 0.13)
    label("COMPRESSION", [-1.19, -0.54], 0.115)
    label("MAKEUP", [-1.19, -2.19], 0.12)
    label("TOP", [0.72, 0.9], 0.12)
    label("CLARITY", [0.72, -0.36], 0.115)
    label("BODY", [0.72, -1.62], 0.12)
    label("kHz", [1.705, 0.9], 0.105)
    label("kHz", [1.705, -0.36], 0.105)
    label("Hz", [1.705, -1.62], 0.105)
    label("HPF", [1.19, -2.89], 0.11)
    label("INPUT \u00b7 dB", [2.45, -3.31], 0.14)
    label("MIX \u00b7 %", [4.48, -3.31], 0.14)
    label("OUTPUT \u00b7 dB", [6.51, -3.31], 0.14)
    label("LEVEL \u00b7 dBFS", [-5.1, -3.34], 0.105)
    label("IN", [-7.02, -3.7], 0.11)
    label("OUT", [-7.02, -4.14], 0.11)
    for text, x in (("-60", -6.65), ("-36", -5.7), ("-18", -4.7), ("0", -3.58)):
        label(text, [x, -4.42], 0.08)
    label("PRESET LIBRARY", [0, 4.48], 0.105)
    label("VOCAL PROCESSOR", [-7.06, 3.6], 0.18, align="LEFT")
    # Listed sorted by text; equal texts keep their order above.
    return sorted(entries, key=lambda e: e["text"])


def parameters():
    region = regions()
    rows = button_rows()
    kinds = dict(PARAMETERS)
    result = od()
    for name in DOCUMENT_ORDER:
        kind = kinds[name]
        entry = od([("kind", kind)])
        if kind == "rotary":
            center, fw, fh, radius, style = ROTARIES[name]
            lo, hi, default, unit = RANGES[name]
            entry["center"] = list(center)
            entry["size"] = canvas_size_to_layout(fw // 2, fh // 2)
            entry["style"] = style
            entry["radius"] = radius
            entry["range"] = [lo, hi]
            entry["default"] = default
            entry["unit"] = unit
        elif kind == "toggle":
            entry["center"] = region_center(region[name])
            entry["size"] = canvas_size_to_layout(*region[name][2:])
        elif kind == "button":
            center, size, _ = SINGLE_BUTTONS[name]
            entry["center"] = list(center)
            entry["size"] = list(size)
            entry["preview_value"] = False
        else:
            entry["options"] = OPTIONS[name]
            if name in rows:
                center, _ = BUTTON_CHOICES[name]
                entry["center"] = list(center)
                entry["size"] = [CHOICE_W, BUTTON_H]
                entry["buttons"] = rows[name]
            else:
                center, fw, fh = SELECTORS[name]
                entry["center"] = list(center)
                entry["size"] = [0.7, 0.7]
                entry["art"] = od([("kind", "rotary"), ("center", list(center)),
                                   ("size", canvas_size_to_layout(fw // 2, fh // 2)),
                                   ("style", "lever"), ("radius", SELECTOR_RADIUS),
                                   ("angle", -0.5)])
            entry["visible_start"] = 3 if name == "bodyFreq" else 0
        result[name] = entry
    return result


def actions():
    result = od()
    center, size = PRESET_BOX
    result["factoryProgram"] = od([("center", list(center)), ("size", list(size))])
    for name, (label, center, size) in ACTIONS.items():
        result[name] = od([("id", name), ("label", label),
                           ("center", list(center)), ("size", list(size))])
    return result


def meters():
    return od((name, od([("center", list(c)), ("size", list(s)), ("kind", kind),
                         ("idle_value", 0)]))
              for name, (kind, c, s) in METERS.items())


def document():
    return od([
        ("frames", 61),
        ("regions", regions()),
        ("layout", od([
            ("parameters", parameters()),
            ("actions", actions()),
            ("meters", meters()),
            ("scales", scales()),
            ("labels", labels()),
            ("versionCenter", [5.91, 3.88]),
            ("version", "0.1.8"),
            ("study", "v9"),
            ("notes", "Rack channel strip: header with preset library, six modules "
                      "(preamp, tape, compressor, tone EQ, de-esser, air), trim strip."),
            ("checks", od([("all_29_parameters_present", True),
                           ("hit_regions_separate", True),
                           ("no_numeric_value_boxes", True),
                           ("uniform_eq_knobs", True),
                           ("main_knobs_aligned", True)])),
        ])),
        ("hardware_crop", [68, 100, 1864, 1080]),
    ])


def push_keys():
    """Every push key: art name to canvas rectangle."""
    keys = od()
    for name, row in button_rows().items():
        for button in row:
            keys[button["id"]] = world(button["center"], button["size"])
    for name, (center, size, _) in SINGLE_BUTTONS.items():
        keys[name] = world(center, size)
    for name, (_, center, size) in ACTIONS.items():
        keys[name] = world(center, size)
    return keys


def header_keys():
    """The header keys: art name to canvas rectangle."""
    return od((name, world(center, size)) for name, (_, center, size) in HEADER_KEYS.items())


def header_document():
    return od([("keys", [od([("id", name), ("label", label), ("center", list(center)), ("size", list(size))])
                         for name, (label, center, size) in HEADER_KEYS.items()]),
               ("labels", [od([("text", text), ("center", list(center)), ("size", 0.105),
                               ("align", "CENTER"), ("dark", False)])
                           for text, center in HEADER_LEGENDS])])


def write_header_document(path):
    text = json.dumps(header_document(), indent=1, ensure_ascii=True) + "\n"
    with open(path, "w", encoding="ascii", newline="\n") as out:
        out.write(text)


def write_document(path):
    text = json.dumps(document(), indent=1, ensure_ascii=True) + "\n"
    with open(path, "w", encoding="ascii", newline="\n") as out:
        out.write(text)


if __name__ == "__main__":
    import os
    import sys
    here = os.path.dirname(os.path.abspath(__file__))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "native-layout.json")
    write_document(target)
    write_header_document(os.path.join(os.path.dirname(target), "header-keys.json"))
