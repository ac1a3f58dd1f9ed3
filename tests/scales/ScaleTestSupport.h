/*
 * Gives the scale tests two sources of layout data: the document embedded in the program, and
 * small documents built from structs with defaults. Each struct's toVar writes the property names
 * of the layout format, and layoutOf joins the results into one layout with scales, labels and
 * parameters. Tests therefore hand the code under test the same kind of juce::var tree that a
 * parsed document gives.
 */
#pragma once

#include <editor/art/ArtResources.h>
#include <editor/scales/ScaleLabels.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// Small layout documents for the scale tests, described by the few values
// each test cares about.
namespace scaleTests
{
// Loaded on the first call and kept until the program ends, so the returned reference stays valid
// and all callers share one tree; treat it as read-only.
inline const juce::var& embeddedDocument()
{
    static const juce::var document = hardware::embeddedLayoutDocument();
    return document;
}

inline juce::String embeddedText()
{
    int size = 0;
    // The call fills in size, so it has to come before the conversion that uses it.
    const auto* data = hardware::artResource ("native-layout.json", size);
    return juce::String::fromUTF8 (data, size);
}

// Returns the first scale whose parameter matches, or a void var if there is none; a misspelt name
// therefore shows up later as missing properties.
inline juce::var embeddedScale (const juce::String& parameter)
{
    for (const auto& scale : *embeddedDocument()["layout"]["scales"].getArray())
        if (scale["parameter"].toString() == parameter)
            return scale;
    return {};
}

inline juce::var pair (double first, double second)
{
    return juce::Array<juce::var> { first, second };
}

// The returned var takes shared ownership of the new object through its reference count, so nobody
// deletes it by hand. A name given twice keeps its last value.
inline juce::var object (std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    auto* result = new juce::DynamicObject();
    for (const auto& [name, value] : properties)
        result->setProperty (name, value);
    return result;
}

// A continuous scale; with the default range a value of 50 sits straight
// above the centre (angle 0).
struct Scale
{
    juce::String parameter = "top";
    double x = 1.0, y = 0.0;
    std::vector<double> values { 50.0 };
    // With detents set, the range is in indices: four values need 0 to 3.
    double lo = 0.0, hi = 100.0;
    double tickOuter = 0.0, labelRadius = 0.3, fontSize = 0.1;
    bool detents = false;
    juce::String unit;

    juce::var toVar() const
    {
        juce::Array<juce::var> numbers;
        for (auto value : values)
            numbers.add (value);

        // The inner tick radius is derived as 0.9 of the outer one, so the default of 0 puts both
        // at the centre.
        return object ({ { "parameter", parameter }, { "center", pair (x, y) }, { "range", pair (lo, hi) },
                         { "values", numbers }, { "tick_inner", tickOuter * 0.9 }, { "tick_outer", tickOuter },
                         { "label_radius", labelRadius }, { "font_size", fontSize }, { "minor", 10 },
                         { "unit", unit }, { "dark", false }, { "detents", detents } });
    }

    // Goes through toVar, so the labels depend on the written properties as they would for a
    // document; -1 means no extra value.
    std::vector<ScaleLabel> labels() const { return hardware::scaleLabels (toVar(), -1.0f); }
};

struct Legend
{
    juce::String text = "LEGEND";
    double x = 0.0, y = 0.0, size = 0.1;
    juce::String align = "CENTER";

    juce::var toVar() const
    {
        return object ({ { "text", text }, { "center", pair (x, y) }, { "size", size }, { "align", align }, { "dark", false } });
    }
};

// A parameter entry: a rotary knob, a selector whose knob is its lever art,
// or a toggle (no knob, though it has a centre).
struct Control
{
    enum class Kind { rotary, selector, toggle };

    juce::String id;
    Kind kind = Kind::rotary;
    double x = 0.0, y = 0.0, radius = 0.3;

    juce::var toVar() const
    {
        if (kind == Kind::toggle)
            return object ({ { "kind", "toggle" }, { "center", pair (x, y) }, { "radius", radius } });

        // A rotary control is this object itself, while a selector nests it under "art" and has no
        // centre or radius at its own top level.
        const auto geometry = object ({ { "kind", "rotary" }, { "center", pair (x, y) }, { "radius", radius } });
        return kind == Kind::rotary ? geometry : object ({ { "kind", "choice" }, { "art", geometry } });
    }
};

inline juce::var layoutOf (const std::vector<Scale>& scales, const std::vector<Legend>& legends = {},
                           const std::vector<Control>& controls = {})
{
    juce::Array<juce::var> scaleEntries, legendEntries;
    for (const auto& scale : scales)
        scaleEntries.add (scale.toVar());
    for (const auto& legend : legends)
        legendEntries.add (legend.toVar());

    // Parameters are keyed by id rather than listed, so two controls with the same id would leave
    // only the later one.
    auto* parameters = new juce::DynamicObject();
    for (const auto& control : controls)
        parameters->setProperty (control.id, control.toVar());

    return object ({ { "scales", scaleEntries }, { "labels", legendEntries }, { "parameters", juce::var (parameters) } });
}

inline juce::String toJson (const juce::var& value)
{
    // The true asks for the whole text on a single line.
    return juce::JSON::toString (value, true);
}
} // namespace scaleTests
