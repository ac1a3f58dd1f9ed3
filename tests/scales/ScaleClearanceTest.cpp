#include "ScaleTestSupport.h"

#include <editor/look/HardwareFonts.h>
#include <editor/scales/ScaleClearance.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace scaleTests;

namespace
{
// Canvas pixels per layout unit, as the check computes anchors and radii.
constexpr float checkUnit = 112.35956f;

juce::String clearanceProblems (const juce::var& layout)
{
    juce::String problems;
    const bool valid = hardware::scaleClearancesValid (layout, problems);
    // Ties the two results together for each caller: valid must mean no text, and invalid must
    // come with at least one line. It works because the text starts out empty.
    EXPECT_EQ (valid, problems.isEmpty());
    return problems;
}

// The lowest float in (below, above] at which measure, which never decreases,
// reaches target: boxes placed exactly on a limit, to the last bit.
float lowestReaching (float below, float above, float target, const std::function<float (float)>& measure)
{
    // The search needs a bracket: below must miss the target and above must reach it.
    EXPECT_LT (measure (below), target);
    EXPECT_GE (measure (above), target);

    for (;;)
    {
        // Halves the bracket while keeping that condition, so from 1.1 and 1.3 the first probe is
        // near 1.2. When the midpoint rounds onto either end, no float lies between them and above
        // is the lowest that reaches the target.
        const auto middle = below + (above - below) / 2.0f;
        if (middle <= below || middle >= above)
            return above;
        (measure (middle) >= target ? above : below) = middle;
    }
}

Scale at (double x, const char* parameter = "top")
{
    Scale scale;
    scale.parameter = parameter;
    scale.x = x;
    return scale;
}
} // namespace

TEST (ScaleClearance, EmbeddedDocumentPasses)
{
    EXPECT_EQ (clearanceProblems (embeddedDocument()["layout"]), "");
}

TEST (ScaleClearance, EmptyArraysPass)
{
    EXPECT_EQ (clearanceProblems (layoutOf ({})), "");
}

TEST (ScaleClearance, TrueExactlyWhenTheStringEndsEmpty)
{
    // Earlier text of the caller is kept, and counts: the result says whether
    // the string is empty afterwards, not only whether this check added to it.
    const struct
    {
        const char* what;
        juce::var layout;
        const char* before;
        bool valid;
        const char* after;
    } cases[] {
        { "nothing wrong, empty string", layoutOf ({}), "", true, "" },
        { "nothing wrong, earlier text", layoutOf ({}), "earlier\n", false, "earlier\n" },
        { "one problem, empty string", layoutOf ({ at (1.0, "drive") }), "", false, "Scale outside padded module: drive 50\n" },
        { "one problem, earlier text", layoutOf ({ at (1.0, "drive") }), "earlier\n", false,
          "earlier\nScale outside padded module: drive 50\n" },
    };

    for (const auto& c : cases)
    {
        juce::String problems = c.before;
        EXPECT_EQ (hardware::scaleClearancesValid (c.layout, problems), c.valid) << c.what;
        EXPECT_EQ (problems, c.after) << c.what;
    }
}

TEST (ScaleClearance, OneLinePerProblem)
{
    // 40 on 0..80 and 60 on 20..100 both sit straight up, in the same place.
    auto forty = at (1.0, "top"), sixty = at (1.0, "clarity");
    forty.values = { 40 };
    forty.hi = 80;
    sixty.values = { 60 };
    sixty.lo = 20;

    auto intoTicks = at (1.0);
    // Runs the tick ring through the middle of the number.
    intoTicks.tickOuter = intoTicks.labelRadius;

    // The number of a scale at (1, 0) with label radius 0.3 sits at (1, 0.3).
    const Legend onNumber { "LEGEND", 1.0, 0.3 };
    const Legend onKnobs { "LEGEND", 0.5, 2.0 };
    // Both knobs share the legend's centre, so their kind alone decides which of them is reported.
    const std::vector<Control> knobs { { "toneOn", Control::Kind::toggle, 0.5, 2.0 },
                                       { "bodyFreq", Control::Kind::selector, 0.5, 2.0 } };

    const struct
    {
        const char* what;
        juce::var layout;
        const char* expected;
    } cases[] {
        { "drive's number on the tone column", layoutOf ({ at (1.0, "drive") }), "Scale outside padded module: drive 50\n" },
        { "the later number is named first", layoutOf ({ forty, sixty }), "Scale labels lack clearance: clarity 60 / 40\n" },
        { "number inside its tick ring", layoutOf ({ intoTicks }), "Scale label touches ticks: top 50\n" },
        { "number under a legend", layoutOf ({ at (1.0) }, { onNumber }), "Scale overlaps legend: 50 / LEGEND\n" },
        { "selectors are knobs through their art, toggles never", layoutOf ({}, { onKnobs }, knobs),
          "Legend touches physical knob: LEGEND / bodyFreq\n" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (clearanceProblems (c.layout), c.expected) << c.what;
}

TEST (ScaleClearance, LinesComeNumberByNumberThenLegendByLegend)
{
    // Two scales in the same spot but with different parameters, values 50 and 51, so each line
    // shows which number it came from. Their clash is reported once, under the later number.
    auto first = at (3.0, "drive"), second = at (3.0, "tape");
    second.values = { 51 };
    for (auto* scale : { &first, &second })
        scale->tickOuter = 0.4;

    const auto layout = layoutOf ({ first, second }, { { "X", 3.0, 0.3 } }, { { "knob", Control::Kind::rotary, 3.0, 0.3, 0.1 } });

    // For each number the order is module, earlier numbers, then ticks. Legends follow, each with
    // the numbers it covers before the knobs it touches.
    EXPECT_EQ (clearanceProblems (layout),
               "Scale outside padded module: drive 50\n"
               "Scale label touches ticks: drive 50\n"
               "Scale outside padded module: tape 51\n"
               "Scale labels lack clearance: tape 51 / 50\n"
               "Scale label touches ticks: tape 51\n"
               "Scale overlaps legend: 50 / X\n"
               "Scale overlaps legend: 51 / X\n"
               "Legend touches physical knob: X / knob\n");
}

TEST (ScaleClearance, NumbersNeedTwoPixelsBetweenThem)
{
    // Side by side, straight above knobs on one row; the right one moves.
    const auto left = at (1.0, "top");
    const auto leftEdge = left.labels()[0].bounds.getRight();
    // The distance between the two boxes grows with x, as lowestReaching requires.
    const auto gapAt = [&] (float x) { return at (x, "clarity").labels()[0].bounds.getX() - leftEdge; };

    const auto exactlyTwo = lowestReaching (1.1f, 1.3f, 2.0f, gapAt);
    // Confirms that some float gives exactly 2 pixels; otherwise the next line would not be
    // testing the limit itself. Exactly 2 must pass.
    ASSERT_EQ (gapAt (exactlyTwo), 2.0f);
    EXPECT_EQ (clearanceProblems (layoutOf ({ left, at (exactlyTwo, "clarity") })), "");

    const auto underTwo = lowestReaching (1.1f, 1.3f, 1.9f, gapAt);
    // The search returns the first float at or above 1.9, so the gap can be a hair over it but is
    // still clearly under 2.
    ASSERT_NEAR (gapAt (underTwo), 1.9f, 1e-3f);
    EXPECT_EQ (clearanceProblems (layoutOf ({ left, at (underTwo, "clarity") })), "Scale labels lack clearance: clarity 50 / 50\n");
}

TEST (ScaleClearance, NumbersStayInsideThePaddedModule)
{
    // The tone column spans canvas x 1009..1258, the drive column 207..456
    // and the bottom strip y 1002..1177; 6 pixels of padding leave the right
    // edges 1252 and 450 and the bottom edge 1171. Each scale is moved along
    // one axis (in layout units, growing towards the edge) until its number's
    // box lies exactly on the edge, then one pixel further.
    const struct
    {
        const char* parameter;
        std::function<Scale (float)> place;
        std::function<float (juce::Rectangle<float>)> edgeOf;
        float from, to, edge;
    } cases[] {
        { "top", [] (float x) { return at (x, "top"); }, &juce::Rectangle<float>::getRight, 1.5f, 2.5f, 1252.0f },
        { "drive", [] (float x) { return at (x, "drive"); }, &juce::Rectangle<float>::getRight, -5.5f, -4.5f, 450.0f },
        { "mix",
          [] (float depth)
          {
              auto scale = at (4.48, "mix");
              // Layout y grows upwards and canvas y downwards. Negating the depth makes the bottom
              // edge grow with the searched position, as in the other two cases.
              scale.y = -depth;
              return scale;
          },
          &juce::Rectangle<float>::getBottom, 4.5f, 5.5f, 1171.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.parameter);
        const auto edgeAt = [&] (float position) { return c.edgeOf (c.place (position).labels()[0].bounds); };
        const auto onEdge = lowestReaching (c.from, c.to, c.edge, edgeAt);
        ASSERT_EQ (edgeAt (onEdge), c.edge);

        EXPECT_EQ (clearanceProblems (layoutOf ({ c.place (onEdge) })), "");
        // 1 / checkUnit is one canvas pixel in layout units, about 0.0089.
        EXPECT_EQ (clearanceProblems (layoutOf ({ c.place (onEdge + 1.0f / checkUnit) })),
                   juce::String ("Scale outside padded module: ") + c.parameter + " 50\n");
    }
}

TEST (ScaleClearance, NumbersKeepTwoAndAHalfPixelsOutsideTheTickRing)
{
    const struct
    {
        float pixelsOutsideTicks;
        // The two distances lie 0.1 pixel either side of the 2.5 limit, which leaves room for
        // rounding in the conversion back to layout units.
        const char* expected;
    } cases[] { { 2.6f, "" }, { 2.4f, "Scale label touches ticks: top 50\n" } };

    for (const auto& c : cases)
    {
        // Straight up, the box's bottom edge is nearest to the centre.
        auto scale = at (1.0);
        scale.tickOuter = 0.2;
        // Half the height of the number's box: the font height enlarged by 1.16, then halved,
        // since the box is centred on its anchor.
        const auto halfHeight = hardware::hardwareFont ((float) scale.fontSize * 2000.0f / 17.8f).getHeight() * 1.16f / 2.0f;
        // Adds up the pixels from the centre to the anchor and turns them into a radius. The ring
        // is at 0.2 * 112.36 = 22.47 pixels; the wanted distance and the half height come on top.
        scale.labelRadius = ((float) scale.tickOuter * checkUnit + c.pixelsOutsideTicks + halfHeight) / checkUnit;

        EXPECT_EQ (clearanceProblems (layoutOf ({ scale })), c.expected) << c.pixelsOutsideTicks << " px";
    }
}

TEST (ScaleClearance, LegendsKeepOneAndAHalfPixelsFromTheEnlargedKnob)
{
    const struct
    {
        float pixelsOutsideKnob;
        const char* expected;
    } cases[] { { 1.6f, "" }, { 1.4f, "Legend touches physical knob: LEGEND / body\n" } };

    for (const auto& c : cases)
    {
        // A legend above the knob: its box's bottom edge is nearest.
        const Control knob { "body", Control::Kind::rotary, 1.0, -1.0, 0.2 };
        // Layout y = 0 lies 5.696 units down the canvas, so a knob at y = -1 is at 6.696 * 112.36
        // = 752.36 pixels.
        const auto knobY = (5.696f + 1.0f) * checkUnit;
        // The check enlarges knobs by a tenth, so the distance is measured from 24.72 pixels
        // rather than 22.47.
        const auto enlargedRadius = 0.2f * 1.1f * checkUnit;
        const auto legendHeight = 0.1f * checkUnit;
        // Stacks upwards from the knob's centre: enlarged radius, wanted distance, then the 0.58
        // of the legend height that lies below its anchor. For 1.6 pixels that is 752.36 - 24.72 -
        // 1.6 - 6.52 = 719.52.
        const auto anchorY = knobY - enlargedRadius - c.pixelsOutsideKnob - 0.58f * legendHeight;

        // Undoes the canvas conversion: 5.696 - 719.52 / 112.36 is about -0.708, a little above
        // the knob at -1.
        const Legend legend { "LEGEND", 1.0, 5.696 - anchorY / checkUnit, 0.1 };
        EXPECT_EQ (clearanceProblems (layoutOf ({}, { legend }, { knob })), c.expected) << c.pixelsOutsideKnob << " px";
    }
}
