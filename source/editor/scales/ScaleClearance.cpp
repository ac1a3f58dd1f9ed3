#include "ScaleClearance.h"

#include "ScaleLabels.h"
#include "../art/ArtResources.h"
#include "../look/HardwareFonts.h"
#include "../VoiceEditor.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace hardware
{
namespace
{
// Layout units to canvas pixels as one float factor: label anchors, knob
// centres and radii of the check are scaled by it in a single multiplication.
constexpr float pixelsPerUnit = canvasLength (1.0f);

juce::Point<float> anchorPoint (const juce::var& center)
{
    return { ((float) arrayNumber (center, 0) + (float) originFromLeft) * pixelsPerUnit,
             ((float) originFromTop - (float) arrayNumber (center, 1)) * pixelsPerUnit };
}

float distanceToBox (juce::Point<float> point, juce::Rectangle<float> box)
{
    const auto nearestX = std::min (std::max (point.x, box.getX()), box.getRight());
    const auto nearestY = std::min (std::max (point.y, box.getY()), box.getBottom());
    return std::hypot (nearestX - point.x, nearestY - point.y);
}

bool tooClose (juce::Rectangle<float> a, juce::Rectangle<float> b)
{
    return a.expanded (1.0f).intersects (b.expanded (1.0f));
}

// The faceplate module a scale is printed on, less a 6-pixel margin: the
// module columns, the bottom strip with the trim knobs, and the tone
// equaliser's column for everything else. The layout document neither
// outlines the modules nor says which module a parameter belongs to, so
// both are written here.
juce::Rectangle<float> paddedModule (const juce::String& parameter)
{
    double x = 1.19, y = 0.0, width = 2.22, height = 6.13;

    if (parameter == "drive")
        x = -5.95;
    else if (parameter == "tape")
        x = -3.57;
    else if (parameter == "comp" || parameter == "makeup")
        x = -1.19;
    else if (parameter == "ds" || parameter == "dsFreq")
        x = 3.57;
    else if (parameter == "air")
        x = 5.95;
    else if (parameter == "input" || parameter == "mix" || parameter == "output")
    {
        x = 0.0;
        y = -4.0;
        width = 15.4;
        height = 1.56;
    }

    const auto pair = [] (double first, double second) { return juce::var (juce::Array<juce::var> { first, second }); };
    return world (pair (x, y), pair (width, height)).toFloat().reduced (6.0f);
}

bool insideModule (juce::Rectangle<float> box, juce::Rectangle<float> module)
{
    return module.getX() <= box.getX() && module.getY() <= box.getY()
        && box.getRight() <= module.getRight() && box.getBottom() <= module.getBottom();
}

// The legend's measured text box, from the text as stored.
juce::Rectangle<float> legendBox (const juce::var& label)
{
    const auto height = (float) label["size"] * pixelsPerUnit;
    const auto width = hardwareFont (height).getStringWidthFloat (label["text"].toString()) + 2.0f;
    const auto anchor = anchorPoint (label["center"]);
    const auto left = label["align"].toString() == "LEFT" ? anchor.x : anchor.x - width / 2.0f;
    return { left, anchor.y - 0.58f * height, width, 1.16f * height };
}

struct PhysicalKnob
{
    juce::String parameter;
    juce::Point<float> centre;
    float radius; // 10 % beyond the nominal radius
};

// Rotary entries are knobs themselves; the stepped selectors are knobs
// through their lever art; toggles, choices and buttons are not knobs.
std::vector<PhysicalKnob> physicalKnobs (const juce::var& parameters)
{
    std::vector<PhysicalKnob> knobs;

    if (auto* entries = parameters.getDynamicObject())
        for (const auto& entry : entries->getProperties())
        {
            const auto& geometry = entry.value["kind"].toString() == "rotary" ? entry.value : entry.value["art"];
            if (isJsonObject (geometry))
                knobs.push_back ({ singleLine (entry.name.toString()),
                                   anchorPoint (geometry["center"]),
                                   (float) geometry["radius"] * 1.1f * pixelsPerUnit });
        }

    return knobs;
}
} // namespace

//==============================================================================
bool scaleClearancesValid (const juce::var& layout, juce::String& problems)
{
    // Lines are gathered in a stream: appending to a string one line at a
    // time copies the whole string each time.
    juce::MemoryOutputStream lines;
    std::vector<ScaleLabel> earlierNumbers;

    if (const auto* scales = layout["scales"].getArray())
        for (const auto& scale : *scales)
        {
            const auto parameter = scale["parameter"].toString();
            const auto module = paddedModule (parameter);
            const auto centre = anchorPoint (scale["center"]);
            const auto tickLimit = (float) scale["tick_outer"] * pixelsPerUnit + 2.5f;

            for (auto& number : scaleLabels (scale, -1.0f))
            {
                if (! insideModule (number.bounds, module))
                    lines << "Scale outside padded module: " << parameter << " " << number.text << "\n";

                for (const auto& earlier : earlierNumbers)
                    if (tooClose (number.bounds, earlier.bounds))
                        lines << "Scale labels lack clearance: " << parameter << " " << number.text << " / " << earlier.text << "\n";

                if (distanceToBox (centre, number.bounds) < tickLimit)
                    lines << "Scale label touches ticks: " << parameter << " " << number.text << "\n";

                earlierNumbers.push_back (std::move (number));
            }
        }

    const auto knobs = physicalKnobs (layout["parameters"]);

    if (const auto* labels = layout["labels"].getArray())
        for (const auto& label : *labels)
        {
            const auto text = label["text"].toString();
            const auto box = legendBox (label);

            for (const auto& number : earlierNumbers)
                if (tooClose (number.bounds, box))
                    lines << "Scale overlaps legend: " << number.text << " / " << text << "\n";

            for (const auto& knob : knobs)
                if (distanceToBox (knob.centre, box) < knob.radius + 1.5f)
                    lines << "Legend touches physical knob: " << text << " / " << knob.parameter << "\n";
        }

    problems << lines.toUTF8();
    return problems.isEmpty();
}

juce::StringArray layoutFileProblems (const void* data, std::size_t size)
{
    juce::StringArray problems;
    const auto document = readLayoutDocument (data, size, problems);
    if (! problems.isEmpty())
        return problems;

    juce::String clearance;
    scaleClearancesValid (document["layout"], clearance);
    problems.addLines (clearance);
    problems.removeEmptyStrings (false);
    return problems;
}
} // namespace hardware

// The editor's entry to the check lives here, in the layout check library,
// so that the plug-in binary, which never runs it, does not carry it.
bool VoiceEditor::scaleClearancesValid (juce::String& problems) const
{
    // The header keys' legends are held to the same clearances as the layout's own.
    auto printed = layout.clone();
    if (auto* labels = printed["labels"].getArray())
        if (const auto* headerLabels = headerPrint["labels"].getArray())
            labels->addArray (*headerLabels);
    return hardware::scaleClearancesValid (printed, problems);
}
