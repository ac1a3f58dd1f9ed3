/*
 * Pins the embedded native-layout.json to literal expected values, so that a change to the
 * document has to be matched by a deliberate change here. The tests read one shared copy, parsed
 * on first use and never modified, through small accessors that return its sections as juce::var,
 * and they can therefore run in any order. Positions and sizes in the layout section are world
 * units with y growing upwards, while the regions are whole pixels with y growing downwards;
 * world() converts the first into the second where a test compares them. Other checks tie the
 * document to the parameter table and to the selector detent constant.
 */
#include "ArtExpectations.h"

#include <HardwareEditor.h>
#include <editor/art/SelectorDetents.h>
#include <processor/ParameterTable.h>
#include <gtest/gtest.h>

#include <vector>

using hardware::world;

namespace
{
// Parses on the first call and hands out the same constant object afterwards. Text that is not
// valid JSON yields a void var, not an exception, which is why the first test asserts that an
// object came back.
const juce::var& document()
{
    static const juce::var doc = []
    {
        int size = 0;
        auto* data = hardware::artResource ("native-layout.json", size);
        // The resource is raw bytes with a separate length, so the length that artResource wrote
        // into size bounds the text. Decoding as UTF-8 keeps labels such as the middle dot and the
        // angle quotes intact.
        return juce::JSON::parse (juce::String::fromUTF8 (data, size));
    }();
    return doc;
}

// The reference stays valid because it points into the static document, which lives until the
// program ends.
const juce::var& layout() { return document()["layout"]; }

juce::var parameters() { return layout()["parameters"]; }

// Reads a region as x, y, width and height in pixels. The id must be present with four numbers,
// because the elements are indexed without a check.
juce::Rectangle<int> region (const char* id)
{
    const auto r = document()["regions"][id];
    return { (int) r[0], (int) r[1], (int) r[2], (int) r[3] };
}

// Anything that is not an array gives an empty vector, so a missing property shows up in
// expectNumbers as a wrong element count.
std::vector<double> numbers (const juce::var& array)
{
    std::vector<double> result;
    if (auto* elements = array.getArray())
        for (auto& e : *elements)
            result.push_back ((double) e);
    return result;
}

// Builds the same kind of value that the parsed document holds, so that literal coordinates can be
// passed to world().
juce::var array (std::initializer_list<double> values)
{
    juce::Array<juce::var> elements;
    for (auto v : values)
        elements.add (v);
    return elements;
}

// Compares element by element within 1e-9, which absorbs floating point noise but not a changed
// digit. Callers in loops set SCOPED_TRACE first, since a failure in here is reported at this
// function's lines and would not say which entry was being checked.
void expectNumbers (const juce::var& actual, std::vector<double> expected)
{
    auto values = numbers (actual);
    // Stops before the loop when the lengths differ, as the loop indexes both vectors by the size
    // of the first. The assertion leaves only this function; the calling test carries on.
    ASSERT_EQ (values.size(), expected.size());
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR (values[i], expected[i], 1e-9) << "element " << i;
}
} // namespace

TEST (LayoutDocument, TopLevelAndChecks)
{
    const auto& doc = document();
    ASSERT_TRUE (doc.isObject());
    EXPECT_EQ ((int) doc["frames"], 61);
    expectNumbers (doc["hardware_crop"], { 68, 100, 1864, 1080 });
    expectNumbers (layout()["versionCenter"], { 5.91, 3.88 });
    EXPECT_EQ (layout()["version"].toString(), "0.1.8");
    EXPECT_EQ (layout()["study"].toString(), "v9");

    auto* checks = layout()["checks"].getDynamicObject();
    ASSERT_NE (checks, nullptr);
    // The count goes with the list of names below: a sixth check added to the document fails here
    // until it is named too.
    EXPECT_EQ (checks->getProperties().size(), 5);
    for (auto* name : { "all_29_parameters_present", "hit_regions_separate", "no_numeric_value_boxes",
                        "uniform_eq_knobs", "main_knobs_aligned" })
        EXPECT_TRUE (checks->getProperty (name).isBool() && (bool) checks->getProperty (name)) << name;
}

// Walks the parameter table and looks up each id in the document, then compares the fields that
// matter for that kind of parameter.
TEST (LayoutDocument, ParametersMatchTheParameterTable)
{
    auto* entries = parameters().getDynamicObject();
    ASSERT_NE (entries, nullptr);
    // The loop below starts from the table and would never notice an entry that exists only in the
    // document; this count does.
    EXPECT_EQ (entries->getProperties().size(), 29);

    // These two are toggles in the parameter table, but the document gives them the kind "button",
    // so the toggle case has to tell them apart.
    const juce::StringArray buttons { "bypass", "dsListen" };
    for (auto& info : param::table)
    {
        SCOPED_TRACE (info.id);
        const auto entry = entries->getProperty (info.id);
        ASSERT_TRUE (entry.isObject());
        const auto kind = entry["kind"].toString();
        switch (info.kind)
        {
            case param::Kind::toggle:
                EXPECT_EQ (kind, buttons.contains (info.id) ? "button" : "toggle");
                break;
            case param::Kind::continuous:
                EXPECT_EQ (kind, "rotary");
                expectNumbers (entry["range"], { info.minimum, info.maximum });
                EXPECT_NEAR ((double) entry["default"], info.defaultValue, 1e-9);
                EXPECT_EQ (entry["unit"].toString(), info.label);
                EXPECT_GT ((double) entry["radius"], 0.0);
                break;
            case param::Kind::choice:
            {
                EXPECT_EQ (kind, "choice");
                juce::StringArray options;
                for (auto& option : *entry["options"].getArray())
                    options.add (option.toString());
                // The table keeps its choices as one string split at "|". The comparison covers
                // order as well as spelling, so reordering the options on one side alone fails.
                EXPECT_EQ (options, juce::StringArray::fromTokens (info.choices, "|", ""));
                break;
            }
        }
    }
}

// Covers the two ways the document presents a choice: a row with one button per option, or a lever
// selector with rotary art. The rows are recomputed from their geometry, so a button that is moved
// or resized by itself fails.
TEST (LayoutDocument, ChoicesAreButtonRowsOrSelectors)
{
    struct Row { const char* id; double x, y; std::vector<const char*> names, labels; };
    const Row rows[] {
        { "preMode", -5.95, -1.75, { "preMode_0", "preMode_1", "preMode_2" }, { "Warm", "Bite", "Clean" } },
        { "airMode", 5.95, -1.75, { "airMode_0", "airMode_1" }, { "Open", "Silk" } },
        { "compMode", -1.19, -2.55, { "compMode_0", "compMode_1", "compMode_2" }, { "FET", "Opto", "Series" } },
        { "dsMode", 3.57, -2.05, { "dsMode_0", "dsMode_1" }, { "Split band", "Broadband" } },
    };
    for (auto& row : rows)
    {
        SCOPED_TRACE (row.id);
        const auto entry = parameters()[row.id];
        expectNumbers (entry["center"], { row.x, row.y });
        expectNumbers (entry["size"], { 1.94, 0.4 });
        auto* buttons = entry["buttons"].getArray();
        ASSERT_NE (buttons, nullptr);
        // Must hold before the loop, which uses the button index to read names and labels.
        ASSERT_EQ ((size_t) buttons->size(), row.names.size());

        // The row divides the choice: 0.025 inset, 0.05 gaps, 0.4 high.
        const auto n = (double) buttons->size();
        // For three buttons this is (1.94 - 0.05 - 0.1) / 3 = 0.59667, and for two it is (1.94 -
        // 0.05 - 0.05) / 2 = 0.92.
        const auto width = (1.94 - 0.05 - 0.05 * (n - 1)) / n;
        for (int k = 0; k < buttons->size(); ++k)
        {
            const auto& button = buttons->getReference (k);
            EXPECT_EQ (button["id"].toString(), row.names[(size_t) k]);
            EXPECT_EQ (button["label"].toString(), row.labels[(size_t) k]);
            EXPECT_NEAR ((double) button["size"][0], width, 1e-5);
            EXPECT_NEAR ((double) button["size"][1], 0.4, 1e-12);
            // 0.945 is half the row, 0.97, less the 0.025 inset, so row.x - 0.945 is the left edge
            // of the first button. For compMode that edge is -2.135, and adding half of 0.59667
            // gives the centre -1.83667. The tolerance is 1e-5 here because the document stores
            // such thirds rounded to five decimals.
            EXPECT_NEAR ((double) button["center"][0], row.x - 0.945 + width / 2 + k * (width + 0.05), 1e-5);
            EXPECT_NEAR ((double) button["center"][1], row.y, 1e-12);
        }
    }
    // Pins the rounded figures themselves, at the tighter tolerance of expectNumbers, for the
    // first and last of the three buttons.
    expectNumbers (parameters()["compMode"]["buttons"][0]["center"], { -1.83667, -2.55 });
    expectNumbers (parameters()["compMode"]["buttons"][2]["center"], { -0.54333, -2.55 });

    for (auto* id : { "topFreq", "clarityFreq", "bodyFreq" })
    {
        SCOPED_TRACE (id);
        const auto art = parameters()[id]["art"];
        ASSERT_TRUE (art.isObject());
        EXPECT_EQ (art["kind"].toString(), "rotary");
        EXPECT_EQ (art["style"].toString(), "lever");
        EXPECT_DOUBLE_EQ ((double) art["radius"], 0.29);
        EXPECT_DOUBLE_EQ ((double) art["angle"], -0.5);
        // The document must agree with the constant the code uses for bodyFreq; changing either
        // one alone breaks this. The other two selectors start at their first option.
        EXPECT_EQ ((int) parameters()[id]["visible_start"], juce::String (id) == "bodyFreq" ? hardware::bodyFreqFirstDetentOption : 0);
    }
    expectNumbers (parameters()["topFreq"]["center"], { 1.705, 1.36 });
    expectNumbers (parameters()["topFreq"]["size"], { 0.7, 0.7 });
    expectNumbers (parameters()["dsListen"]["center"], { 3.57, -2.6 });
    expectNumbers (parameters()["dsListen"]["size"], { 1.24, 0.4 });
    expectNumbers (parameters()["bypass"]["center"], { -0.93, -4.02 });
    expectNumbers (parameters()["bypass"]["size"], { 1.44, 0.4 });
}

TEST (LayoutDocument, RegionsHoldTheArtRectangles)
{
    auto* regions = document()["regions"].getDynamicObject();
    ASSERT_NE (regions, nullptr);
    // The 24 are the 17 knobs that have a scale, the six module toggles and compPanel.
    EXPECT_EQ (regions->getProperties().size(), 24);

    EXPECT_EQ (region ("drive"), juce::Rectangle<int> (237, 517, 189, 189));
    EXPECT_EQ (region ("comp"), juce::Rectangle<int> (804, 567, 124, 124));
    EXPECT_EQ (region ("topFreq"), juce::Rectangle<int> (1151, 447, 81, 80));
    EXPECT_EQ (region ("compPanel"), juce::Rectangle<int> (741, 295, 251, 690));

    const std::pair<const char*, int> toggles[] { { "preOn", 220 }, { "tapeOn", 487 }, { "compOn", 755 },
                                                  { "toneOn", 1022 }, { "dsOn", 1289 }, { "airOn", 1557 } };
    // The widths are whole pixels and not uniform: dsOn is 213 wide where the other five are 212.
    for (auto& [id, x] : toggles)
        EXPECT_EQ (region (id), juce::Rectangle<int> (x, 345, juce::String (id) == "dsOn" ? 213 : 212, 80)) << id;

    // A knob's region is a square of half its frame around its scale's centre.
    for (auto& scale : *layout()["scales"].getArray())
    {
        const auto id = scale["parameter"].toString();
        const auto r = region (id.toRawUTF8());
        // A size of zero makes the converted rectangle collapse onto its centre, so its position
        // is the centre in pixels.
        const auto centre = world (scale["center"], array ({ 0, 0 })).getPosition();
        // One pixel of slack is needed because regions are whole pixels: topFreq, for example, is
        // 81 by 80.
        EXPECT_LE (std::abs (r.getWidth() - r.getHeight()), 1) << id;
        EXPECT_LE (std::abs (r.getCentreX() - centre.x), 1) << id;
        EXPECT_LE (std::abs (r.getCentreY() - centre.y), 1) << id;
    }
}

// Compares each pair once. Rectangles that merely share an edge do not count as intersecting, so
// controls may touch.
TEST (LayoutDocument, InteractiveRectanglesNeverOverlap)
{
    const auto rects = art_expectations::interactiveRectangles (document());
    // Guards the loop, which would pass on an empty or shortened list. The sum fits the tables in
    // these tests: 17 knobs and 6 toggles, 2 single buttons, 3 + 2 + 3 + 2 buttons in the choice
    // rows, and 6 actions.
    EXPECT_EQ (rects.size(), 23u + 2u + 10u + 6u);
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j)
            EXPECT_FALSE (rects[i].second.intersects (rects[j].second)) << rects[i].first << " / " << rects[j].first;
}

// Keeps the related knobs alike: the three tone knobs and hpf share one size and radius, taken
// from top, and the three large knobs sit on one line at y = 0.25. The fixed 88 pixels also hold
// top itself, which is otherwise compared with itself.
TEST (LayoutDocument, KnobInvariants)
{
    for (auto* id : { "top", "clarity", "body", "hpf" })
    {
        EXPECT_EQ (region (id).getWidth(), 88) << id;
        EXPECT_EQ (region (id).getHeight(), 88) << id;
        expectNumbers (parameters()[id]["size"], numbers (parameters()["top"]["size"]));
        EXPECT_EQ ((double) parameters()[id]["radius"], (double) parameters()["top"]["radius"]);
    }
    for (auto* id : { "drive", "tape", "air" })
        EXPECT_DOUBLE_EQ ((double) parameters()[id]["center"][1], 0.25) << id;
}

TEST (LayoutDocument, ActionsAndMeters)
{
    const auto actions = layout()["actions"];
    expectNumbers (actions["factoryProgram"]["center"], { 0, 4.02 });
    expectNumbers (actions["factoryProgram"]["size"], { 4.25, 0.43 });

    struct Action { const char* id; const char* label; double x, y, w; };
    // The arrows mirror each other around the program field. That field reaches from -2.125 to
    // 2.125, and the left arrow ends at -2.37 + 0.195 = -2.175, which leaves a gap of 0.05 on
    // either side.
    const Action expected[] {
        { "presetPrev", "\xe2\x80\xb9", -2.37, 4.02, 0.39 }, { "presetNext", "\xe2\x80\xba", 2.37, 4.02, 0.39 },
        { "presetNew", "NEW", -0.94, 3.48, 0.79 }, { "presetSave", "SAVE", 0, 3.48, 0.79 },
        { "presetLoad", "LOAD", 0.94, 3.48, 0.79 },
    };
    for (auto& a : expected)
    {
        SCOPED_TRACE (a.id);
        EXPECT_EQ (actions[a.id]["id"].toString(), a.id);
        // The arrow labels are UTF-8 bytes outside ASCII, so they have to be decoded explicitly
        // before the comparison.
        EXPECT_EQ (actions[a.id]["label"].toString(), juce::String::fromUTF8 (a.label));
        expectNumbers (actions[a.id]["center"], { a.x, a.y });
        expectNumbers (actions[a.id]["size"], { a.w, 0.4 });
    }

    struct Meter { const char* key; const char* kind; double x, y, w, h; };
    const Meter meters[] {
        { "compReduction", "needle", -1.19, 1.5, 1.56, 0.76 }, { "dsReduction", "ladder", 4.61, 0.64, 0.07, 0.72 },
        { "inputPeak", "bar", -5.1, -3.7, 3.3, 0.22 }, { "outputPeak", "bar", -5.1, -4.14, 3.3, 0.22 },
    };
    for (auto& m : meters)
    {
        const auto entry = layout()["meters"][m.key];
        EXPECT_EQ (entry["kind"].toString(), m.kind);
        EXPECT_EQ ((int) entry["idle_value"], 0);
        expectNumbers (entry["center"], { m.x, m.y });
        expectNumbers (entry["size"], { m.w, m.h });
    }
}

// Compares the scales by index, so their order in the document is part of what is fixed. A new
// scale needs its row at the same position, and both counts of 17 raised.
TEST (LayoutDocument, ScalesAsTabled)
{
    struct Scale
    {
        const char* parameter;
        double cx, cy, lo, hi;
        std::vector<double> values;
        double inner, outer, labelRadius, font;
        int minor;
        const char* unit;
        bool dark, detents;
    };
    const std::vector<double> percent { 0, 20, 40, 60, 80, 100 };
    // For a continuous knob the values run from lo to hi. For the three detent selectors the range
    // counts positions instead: topFreq goes from 0 to 7 for its eight printed values 3 to 20.
    // dsFreq keeps its range and values as 3500 to 9000 although its unit reads kHz.
    const Scale expected[] {
        { "drive", -5.95, 0.25, 0, 100, percent, 0.804, 0.846, 0.984, 0.095, 10, "%", false, false },
        { "tape", -3.57, 0.25, 0, 100, percent, 0.804, 0.846, 0.984, 0.095, 10, "%", true, false },
        { "air", 5.95, 0.25, 0, 300, { 0, 60, 120, 180, 240, 300 }, 0.79, 0.825, 0.958, 0.095, 10, "%", false, false },
        { "comp", -1.19, 0.1, 0, 100, percent, 0.523, 0.563, 0.68, 0.09, 10, "%", false, false },
        { "makeup", -1.19, -1.55, 0, 12, { 0, 3, 6, 9, 12 }, 0.523, 0.563, 0.675, 0.095, 8, "dB", false, false },
        { "top", 0.72, 1.36, -12, 18, { -12, -6, 0, 6, 12, 18 }, 0.362, 0.395, 0.52, 0.09, 10, "dB", false, false },
        { "clarity", 0.72, 0.1, -12, 12, { -12, -6, 0, 6, 12 }, 0.362, 0.395, 0.52, 0.09, 8, "dB", false, false },
        { "body", 0.72, -1.16, -12, 12, { -12, -6, 0, 6, 12 }, 0.362, 0.395, 0.52, 0.09, 8, "dB", false, false },
        { "topFreq", 1.705, 1.36, 0, 7, { 3, 4, 5, 8, 10, 12, 16, 20 }, 0.332, 0.357, 0.463, 0.085, 7, "", false, true },
        { "clarityFreq", 1.705, 0.1, 0, 5, { 0.8, 1.5, 2, 3, 4, 5 }, 0.332, 0.357, 0.463, 0.085, 5, "", false, true },
        { "bodyFreq", 1.705, -1.16, 0, 3, { 100, 120, 200, 400 }, 0.332, 0.357, 0.485, 0.085, 3, "", false, true },
        { "hpf", 1.19, -2.43, 0, 300, { 0, 75, 150, 225, 300 }, 0.362, 0.395, 0.52, 0.09, 8, "Hz", false, false },
        { "ds", 3.57, 0.81, 0, 100, percent, 0.607, 0.652, 0.795, 0.095, 10, "%", false, false },
        { "dsFreq", 3.57, -1.03, 3500, 9000, { 3500, 5000, 6500, 8000, 9000 }, 0.456, 0.493, 0.623, 0.095, 11, "kHz", false, false },
        { "input", 2.45, -4.1, -18, 18, { -18, -12, -6, 0, 6, 12, 18 }, 0.434, 0.469, 0.59, 0.085, 12, "dB", false, false },
        { "mix", 4.48, -4.1, 0, 100, { 0, 25, 50, 75, 100 }, 0.434, 0.469, 0.59, 0.085, 8, "%", false, false },
        { "output", 6.51, -4.1, -24, 12, { -24, -18, -12, -6, 0, 6, 12 }, 0.434, 0.469, 0.59, 0.085, 12, "dB", false, false },
    };

    auto* scales = layout()["scales"].getArray();
    ASSERT_NE (scales, nullptr);
    ASSERT_EQ (scales->size(), 17);
    for (int i = 0; i < 17; ++i)
    {
        const auto& s = scales->getReference (i);
        const auto& e = expected[i];
        SCOPED_TRACE (e.parameter);
        EXPECT_EQ (s["parameter"].toString(), e.parameter);
        expectNumbers (s["center"], { e.cx, e.cy });
        expectNumbers (s["range"], { e.lo, e.hi });
        expectNumbers (s["values"], e.values);
        EXPECT_DOUBLE_EQ ((double) s["tick_inner"], e.inner);
        EXPECT_DOUBLE_EQ ((double) s["tick_outer"], e.outer);
        EXPECT_DOUBLE_EQ ((double) s["label_radius"], e.labelRadius);
        EXPECT_DOUBLE_EQ ((double) s["font_size"], e.font);
        EXPECT_EQ ((int) s["minor"], e.minor);
        EXPECT_EQ (s["unit"].toString(), e.unit);
        EXPECT_EQ ((bool) s["dark"], e.dark);
        // The property must be absent on ordinary knobs, not merely false; the next check then
        // requires it to be true on the selectors.
        EXPECT_EQ (s.hasProperty ("detents"), e.detents);
        EXPECT_EQ ((bool) s["detents"], e.detents);

        // The scale sits on its knob: the rotary's (or selector art's) centre.
        const auto entry = parameters()[e.parameter];
        // A selector's own kind is "choice", so its rotary description is found one level down, in
        // "art".
        const auto knob = entry["kind"].toString() == "rotary" ? entry : entry["art"];
        expectNumbers (knob["center"], { e.cx, e.cy });
    }
}

// Matches labels by text and position together, because several texts repeat: ON and OFF appear
// six times each, CHARACTER and kHz twice.
TEST (LayoutDocument, LabelsAsTabled)
{
    struct Label { const char* text; double x, y, size; bool dark, left; };
    std::vector<Label> expected {
        { "DRIVE", -5.95, 1.5437, 0.14, false, false }, { "SATURATION", -3.57, 1.5437, 0.14, true, false },
        { "AIR LIFT", 5.95, 1.529, 0.14, false, false }, { "REDUCTION", 3.57, 1.8391, 0.14, false, false },
        { "GR", 4.61, 1.1, 0.08, false, false }, { "FREQUENCY", 3.57, -0.192, 0.14, false, false },
        { "CHARACTER", -5.95, -1.3, 0.13, false, false }, { "CHARACTER", 5.95, -1.3, 0.13, false, false },
        { "COMPRESSION", -1.19, -0.54, 0.115, false, false }, { "MAKEUP", -1.19, -2.19, 0.12, false, false },
        { "TOP", 0.72, 0.9, 0.12, false, false }, { "CLARITY", 0.72, -0.36, 0.115, false, false },
        { "BODY", 0.72, -1.62, 0.12, false, false },
        { "kHz", 1.705, 0.9, 0.105, false, false }, { "kHz", 1.705, -0.36, 0.105, false, false },
        { "Hz", 1.705, -1.62, 0.105, false, false }, { "HPF", 1.19, -2.89, 0.11, false, false },
        { "INPUT \xc2\xb7 dB", 2.45, -3.31, 0.14, false, false }, { "MIX \xc2\xb7 %", 4.48, -3.31, 0.14, false, false },
        { "OUTPUT \xc2\xb7 dB", 6.51, -3.31, 0.14, false, false },
        { "LEVEL \xc2\xb7 dBFS", -5.1, -3.34, 0.105, false, false },
        { "IN", -7.02, -3.7, 0.11, false, false }, { "OUT", -7.02, -4.14, 0.11, false, false },
        { "-60", -6.65, -4.42, 0.08, false, false }, { "-36", -5.7, -4.42, 0.08, false, false },
        { "-18", -4.7, -4.42, 0.08, false, false }, { "0", -3.58, -4.42, 0.08, false, false },
        { "PRESET LIBRARY", 0, 4.48, 0.105, false, false }, { "VOCAL PROCESSOR", -7.06, 3.6, 0.18, false, true },
    };
    const char* titles[] { "PREAMP", "TAPE", "COMPRESSOR", "TONE EQ", "DE-ESSER", "AIR" };
    const double moduleX[] { -5.95, -3.57, -1.19, 1.19, 3.57, 5.95 };
    // Each switch column lies 0.96 to the right of its module's centre, for example -5.95 + 0.96 =
    // -4.99.
    const double switchX[] { -4.99, -2.61, -0.23, 2.15, 4.53, 6.91 };
    for (int i = 0; i < 6; ++i)
    {
        // Index 1 is TAPE, whose three labels are dark, like SATURATION above and the tape scale.
        expected.push_back ({ titles[i], moduleX[i], 2.65, 0.19, i == 1, false });
        expected.push_back ({ "ON", switchX[i], 2.40, 0.073, i == 1, false });
        expected.push_back ({ "OFF", switchX[i], 2.08, 0.073, i == 1, false });
    }
    ASSERT_EQ (expected.size(), 47u);

    auto* labels = layout()["labels"].getArray();
    ASSERT_NE (labels, nullptr);
    ASSERT_EQ (labels->size(), 47);

    // Marks expected labels already used, so a duplicate in the document cannot match the same row
    // twice. With 47 on both sides, a missing label therefore leaves some other one unmatched and
    // is reported.
    std::vector<bool> matched (expected.size(), false);
    juce::String previous;
    for (auto& label : *labels)
    {
        const auto text = label["text"].toString();
        // Equal neighbours are allowed, since repeated texts stand next to each other in sorted
        // order.
        EXPECT_LE (previous.compare (text), 0) << "labels are listed sorted by text";
        previous = text;

        bool found = false;
        for (size_t i = 0; i < expected.size() && ! found; ++i)
        {
            const auto& e = expected[i];
            // Only text and position decide the match. Size, darkness and alignment are checked
            // afterwards, so a wrong one is reported as itself and not as an unexpected label.
            if (matched[i] || text != juce::String::fromUTF8 (e.text)
                || std::abs ((double) label["center"][0] - e.x) > 1e-9 || std::abs ((double) label["center"][1] - e.y) > 1e-9)
                continue;
            matched[i] = found = true;
            EXPECT_DOUBLE_EQ ((double) label["size"], e.size) << text;
            EXPECT_EQ ((bool) label["dark"], e.dark) << text;
            EXPECT_EQ (label["align"].toString(), e.left ? "LEFT" : "CENTER") << text;
        }
        EXPECT_TRUE (found) << "unexpected label " << text;
    }
}
