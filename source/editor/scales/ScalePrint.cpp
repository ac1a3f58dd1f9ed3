#include "ScalePrint.h"

#include "ScaleLabels.h"
#include "../art/SelectorDetents.h"
#include "../look/HardwareFonts.h"
#include "../../processor/ChoiceFrequencies.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace hardware
{
namespace
{
const juce::Colour darkPrint { 0xff181818 };

// The document's keys, made once: a key spelt out at each lookup is first
// looked up in the framework's string pool, under a lock, on every paint.
namespace key
{
const juce::Identifier labels ("labels"), scales ("scales"), text ("text"), center ("center"), size ("size"), align ("align"),
    dark ("dark"), parameter ("parameter"), tickInner ("tick_inner"), tickOuter ("tick_outer"), labelRadius ("label_radius"),
    minor ("minor"), fontSize ("font_size");
} // namespace key

constexpr int optoModel = 1;

juce::Point<float> canvasPoint (const juce::var& center)
{
    // In double, then narrowed: the printed pixels depend on the rounding.
    return { (float) canvasX (arrayNumber (center, 0)), (float) canvasY (arrayNumber (center, 1)) };
}

juce::Point<float> pointAtAngle (juce::Point<float> centre, float radius, float angle)
{
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

// The graphics context in the editor's space and the canvas transform, added
// for each piece of print only after the piece was tested against the clip
// region there. Under a scaling transform the framework tests against the
// bounds of the whole region instead, and each tick that passes costs a
// path fill over all of it: meters repainting at both ends of the panel
// would have every scale between them printed again.
struct Print
{
    juce::Rectangle<int> inEditor (juce::Rectangle<float> canvasArea) const
    {
        return canvasArea.transformedBy (canvas).getSmallestIntegerContainer().expanded (1);
    }

    bool meets (juce::Rectangle<float> canvasArea) const { return g.clipRegionIntersects (inEditor (canvasArea)); }

    // A piece that stays inside a known area is also clipped to it, so that
    // its path is filled over that area only, not over the bounds of the
    // whole clip region.
    template <typename Draw>
    void draw (Draw&& drawOnCanvas, std::optional<juce::Rectangle<float>> within = {}) const
    {
        const juce::Graphics::ScopedSaveState state (g);
        if (within.has_value() && ! g.reduceClipRegion (inEditor (*within)))
            return;
        g.addTransform (canvas);
        drawOnCanvas();
    }

    juce::Graphics& g;
    juce::AffineTransform canvas;
};

void drawTick (const Print& print, juce::Point<float> centre, float angle, float inner, float outer, float thickness)
{
    const juce::Line<float> tick { pointAtAngle (centre, inner, angle), pointAtAngle (centre, outer, angle) };
    const auto area = juce::Rectangle<float> (tick.getStart(), tick.getEnd()).expanded (thickness);
    if (print.meets (area))
        print.draw ([&] { print.g.drawLine (tick, thickness); }, area);
}

juce::String compressorTitle (int compModel)
{
    switch (compModel)
    {
        case optoModel: return "OPTO LEVELER";
        case 2:         return "SERIES COMP";
        default:        return "FET COMPRESSOR";
    }
}

// The Opto panel photograph is light over the compressor module's area, so
// legends printed there turn dark with it.
bool onLightOptoPanel (const juce::var& center, int compModel)
{
    const auto x = arrayNumber (center, 0), y = arrayNumber (center, 1);
    return compModel == optoModel && -2.3 < x && x < -0.08 && std::abs (y) < 3.1;
}

void paintLegend (const Print& print, const juce::var& label, int compModel)
{
    auto text = label[key::text].toString();
    if (text == "COMPRESSOR")
        text = compressorTitle (compModel);

    const auto anchor = canvasPoint (label[key::center]);
    const auto height = canvasLength ((float) label[key::size]);
    const bool leftAligned = label[key::align].toString() == "LEFT";
    const auto boxWidth = text == "VOCAL PROCESSOR" ? 400.0f : 220.0f;
    const juce::Rectangle<float> box { leftAligned ? anchor.x : anchor.x - boxWidth / 2.0f,
                                       anchor.y - 0.58f * height,
                                       boxWidth,
                                       1.16f * height };

    if (! print.meets (box))
        return;

    const bool dark = (bool) label[key::dark] || onLightOptoPanel (label[key::center], compModel);
    auto& g = print.g;
    g.setColour (dark ? darkPrint : cream);
    g.setFont (hardwareFont (height));
    print.draw ([&] { g.drawText (text, box, leftAligned ? juce::Justification::centredLeft : juce::Justification::centred, false); });
}

// An option below the selector's first detent rests on that detent, which
// then reads the selected frequency.
float bodyFreqExtraValue (int bodyFreqIndex)
{
    static constexpr auto frequencies = param::choiceFrequencies<param::bodyFreq>();
    const bool belowFirstDetent = 0 <= bodyFreqIndex && bodyFreqIndex < bodyFreqFirstDetentOption;
    return belowFirstDetent ? frequencies[(size_t) bodyFreqIndex] : -1.0f;
}

void paintScale (const Print& print, const juce::var& scale, int compModel, int bodyFreqIndex)
{
    const auto centre = canvasPoint (scale[key::center]);
    const auto labelRadius = canvasLength ((float) scale[key::labelRadius]);

    // The numbers sit on the label radius; 25 pixels cover their boxes.
    const auto reach = labelRadius + 25.0f;
    if (! print.meets ({ centre.x - reach, centre.y - reach, 2.0f * reach, 2.0f * reach }))
        return;

    const auto parameter = scale[key::parameter].toString();
    const auto tickInner = canvasLength ((float) scale[key::tickInner]);
    const auto tickOuter = canvasLength ((float) scale[key::tickOuter]);
    const int minor = scale[key::minor];

    auto& g = print.g;
    const bool onOptoPanel = compModel == optoModel && (parameter == "comp" || parameter == "makeup");
    g.setColour ((bool) scale[key::dark] || onOptoPanel ? darkPrint : cream);

    // A grid position that carries a number gets its major tick only; a grid
    // needs at least one interval.
    const auto majors = scaleLabels (scale, -1.0f);
    for (int i = 0; minor > 0 && i <= minor; ++i)
    {
        const auto angle = (float) i * scaleSweep / (float) minor + scaleStart;
        const bool underMajor = std::any_of (majors.begin(), majors.end(), [angle] (const ScaleLabel& major)
                                             { return std::abs (major.angle - angle) < 0.005f; });
        if (! underMajor)
            drawTick (print, centre, angle, tickInner + 2.0f, tickOuter, 0.75f);
    }

    const auto extra = parameter == "bodyFreq" ? bodyFreqExtraValue (bodyFreqIndex) : -1.0f;
    g.setFont (hardwareFont (canvasLength ((float) scale[key::fontSize])));

    for (const auto& label : scaleLabels (scale, extra))
    {
        drawTick (print, centre, label.angle, tickInner, tickOuter, 1.3f);

        if (print.meets (label.bounds))
            print.draw ([&] { g.drawText (label.text, label.bounds, juce::Justification::centred, false); });
    }
}
} // namespace

void paintLegendsAndScales (juce::Graphics& g, const juce::var& layout, int compModel, int bodyFreqIndex,
                            const juce::AffineTransform& canvasTransform)
{
    const juce::Graphics::ScopedSaveState colourAndFont (g);
    const Print print { g, canvasTransform };
    if (const auto* labels = layout[key::labels].getArray())
        for (const auto& label : *labels)
            paintLegend (print, label, compModel);

    if (const auto* scales = layout[key::scales].getArray())
        for (const auto& scale : *scales)
            paintScale (print, scale, compModel, bodyFreqIndex);
}
} // namespace hardware
