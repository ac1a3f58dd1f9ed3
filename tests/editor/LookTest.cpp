/*
 * Checks the drawing helpers and the frequency selector by their results, mostly without a window.
 * A proportion picks one frame from a strip of pictures, a control id and the compressor mode pick
 * the name of a picture, and fonts come from a cache keyed by rounded height. The selector
 * receives mouse events built by hand and reports its steps through onStep. The last test uses the
 * editor fixture, because a preset key is painted through the look and feel it has there.
 */
#include "EditorTestSupport.h"

using namespace editorTest;

TEST (Filmstrip, FrameIsTheNearestHalvesToEven)
{
    // Frames are numbered 0 to 60, so the proportion is multiplied by 60 before rounding. The last
    // row would give -30 and 102, which are held to the two ends.
    const struct { float proportion; int frame; } rows[] {
        { 0.0f, 0 }, { 1.0f, 60 }, { 0.5f, 30 },
        { 0.0083f, 0 }, { 0.0084f, 1 },      // 0.498 and 0.504 frames
        { 0.025f, 2 }, { 1.0f / 24.0f, 2 }, // 1.5 and 2.5 frames: halves to even
        { -0.5f, 0 }, { 1.7f, 60 },
    };
    for (auto& row : rows)
        EXPECT_EQ (hardware::filmstripFrame (row.proportion), row.frame) << row.proportion;
}

TEST (Filmstrip, DrawsOnlyTheChosenFrame)
{
    // Drawn at one image pixel per target pixel, the target is a copy of that
    // frame's columns of the decoded strip.
    const auto strip = hardware::artImage ("knob_drive.jpg");
    // The frames lie side by side, so frame n starts n frame widths from the left edge.
    const auto frameWidth = strip.getWidth() / hardware::filmstripFrames;

    for (auto [proportion, frame] : { std::pair { 0.0f, 0 }, { 0.5f, 30 }, { 1.0f, 60 } })
    {
        juce::Image target (juce::Image::RGB, frameWidth, strip.getHeight(), true);
        juce::Graphics g (target);
        hardware::drawFilmstripFrame (g, "knob_drive.jpg", proportion, target.getBounds());
        // A coarse grid of samples is enough to tell frames apart, and the odd spacing keeps it
        // from following a regular pattern in the picture.
        for (int y = 3; y < strip.getHeight(); y += 17)
            for (int x = 2; x < frameWidth; x += 13)
                ASSERT_EQ (target.getPixelAt (x, y), strip.getPixelAt (frame * frameWidth + x, y)) << proportion;
    }
}

TEST (Art, NamesFollowTheCompressorModel)
{
    // The number is the compressor mode, where 1 is Opto. Only the compressor's own controls
    // change their name with it: drive, tapeOn and dsMode_1 keep their usual picture in mode 1.
    const struct { juce::String name, expected; } rows[] {
        { hardware::knobArt ("comp", 1), "knob_comp_opto.jpg" },
        { hardware::knobArt ("makeup", 1), "knob_makeup_opto.jpg" },
        { hardware::knobArt ("drive", 1), "knob_drive.jpg" },
        { hardware::knobArt ("comp", 2), "knob_comp.jpg" },
        { hardware::toggleArt ("compOn", 1, true), "toggle_compOn_opto_on.png" },
        { hardware::toggleArt ("compOn", 0, false), "toggle_compOn_off.png" },
        { hardware::toggleArt ("tapeOn", 1, true), "toggle_tapeOn_on.png" },
        { hardware::pushArtName ("compMode_2", 1, false), "push_compMode_2_opto_off.png" },
        { hardware::pushArtName ("compMode_2", 2, true), "push_compMode_2_on.png" },
        { hardware::pushArtName ("dsMode_1", 1, true), "push_dsMode_1_on.png" },
    };
    for (auto& row : rows)
    {
        EXPECT_EQ (row.name, row.expected);
        // A well-formed name is not enough; a picture must also load under it.
        EXPECT_TRUE (hardware::artImage (row.name).isValid()) << row.name;
    }
}

TEST (Fonts, CachedByHeightToAHundredth)
{
    // 13.504 rounds to 13.50, the same entry as 13.5, while 13.51 is the next hundredth and gets
    // its own.
    const auto a = hardware::hardwareFont (13.5f);
    const auto b = hardware::hardwareFont (13.504f);
    const auto c = hardware::hardwareFont (13.51f);
    EXPECT_EQ (a.getHeight(), b.getHeight());
    EXPECT_NE (a.getHeight(), c.getHeight());
    EXPECT_EQ (a.getTypefacePtr(), hardware::hardwareTypeface());
    EXPECT_EQ (hardware::hardwareTypeface()->getName(), "Figtree");
}

TEST (Selector, DragStepsEveryTwelvePixelsAndTheWheelOneANotch)
{
    HardwareSelector selector ("Frequency selector");
    selector.setBounds (0, 0, 80, 80);
    std::vector<int> steps;
    selector.onStep = [&steps] (int n) { steps.push_back (n); };

    // Each drag value is the pointer's height relative to the press, not to the previous event,
    // and moving up counts as positive. In the fifth row -6 is too short for a step and leaves the
    // starting point alone, so -12 completes one. In the sixth, -30 gives two steps and counting
    // restarts at -30; moving on to 30 is then 60 pixels down, or five steps back.
    const struct { std::vector<float> drags; std::vector<int> expected; } rows[] {
        { { -11.0f }, {} },
        { { -12.0f }, { 1 } },
        { { -25.0f }, { 2 } },
        { { 24.0f }, { -2 } },
        { { -6.0f, -12.0f, -18.0f }, { 1 } },       // the remainder carries over
        { { -30.0f, 30.0f }, { 2, -5 } },           // from where the last step was taken
        { { 0.0f }, {} },
    };
    for (auto& row : rows)
    {
        steps.clear();
        const juce::Point<float> start (40.0f, 40.0f);
        selector.mouseDown (mouseEvent (selector, start, start));
        // Each press clears the flag that the previous row may have left set.
        EXPECT_FALSE (selector.dragged);
        // The 13 pixels sideways are more than one step's length, yet must not count, as the last
        // row shows.
        for (auto dy : row.drags)
            selector.mouseDrag (mouseEvent (selector, start.translated (13.0f, dy), start));
        EXPECT_EQ (steps, row.expected);
        // A press with too little movement for a step does not count as a drag.
        EXPECT_EQ (selector.dragged, ! row.expected.empty());
    }

    // Only the sign of the wheel movement matters, so 0.01 and 5.0 both give a single step.
    for (auto [delta, expected] : { std::pair { 0.01f, 1 }, { 5.0f, 1 }, { -0.01f, -1 }, { -3.0f, -1 } })
    {
        steps.clear();
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = delta;
        selector.mouseWheelMove (mouseEvent (selector, {}, {}), wheel);
        EXPECT_EQ (steps, std::vector<int> { expected }) << delta;
    }

    // The braces set all fields to zero, so deltaY stays 0 and a purely sideways movement gives no
    // step.
    juce::MouseWheelDetails sideways {};
    sideways.deltaX = 1.0f;
    steps.clear();
    selector.mouseWheelMove (mouseEvent (selector, {}, {}), sideways);
    EXPECT_TRUE (steps.empty());
}

using Look = EditorFixture;

TEST_F (Look, PresetKeyLightsOnlyWhileHeld)
{
    auto* save = find<juce::TextButton> ("presetSave");
    ASSERT_NE (save, nullptr);
    const auto lit = hardware::artImage ("push_presetSave_on.png");
    const auto unlit = hardware::artImage ("push_presetSave_off.png");

    // Calls the look and feel directly with the pressed state as the one difference, so no mouse
    // or window is involved.
    const auto paintKey = [save] (bool down)
    {
        juce::Image image (juce::Image::ARGB, save->getWidth(), save->getHeight(), true);
        juce::Graphics g (image);
        save->getLookAndFeel().drawButtonBackground (g, *save, {}, false, down);
        return image;
    };
    // Adds up the brightness differences pixel by pixel. Both images must have the same size,
    // because the loops follow the first one alone.
    const auto difference = [] (const juce::Image& a, const juce::Image& b)
    {
        const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly), pb (b, juce::Image::BitmapData::readOnly);
        double sum = 0.0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                sum += std::abs (pa.getPixelColour (x, y).getBrightness() - pb.getPixelColour (x, y).getBrightness());
        return sum;
    };
    const auto rescaled = [save] (const juce::Image& art) { return art.rescaled (save->getWidth(), save->getHeight()); };

    // The painted key need not match the rescaled art exactly, so the test asks which of the two
    // pictures it is closer to.
    EXPECT_LT (difference (paintKey (true), rescaled (lit)), difference (paintKey (true), rescaled (unlit)));
    EXPECT_LT (difference (paintKey (false), rescaled (unlit)), difference (paintKey (false), rescaled (lit)));
}
