#include "HostRunner.h"

#include <gtest/gtest.h>

namespace
{
struct Pair
{
    int x = 0, y = 0;
};

struct Place
{
    Pair centre, editorSize;
    int tabs = -1;
};

Pair pairAfter (const juce::StringArray& lines, const juce::String& key)
{
    const auto numbers = juce::StringArray::fromTokens (valueAfter (lines, key + " "), " ", "");
    return { numbers[0].getIntValue(), numbers[1].getIntValue() };
}

Place where (const juce::String& id, int width, const juce::String& scale = "1")
{
    const auto run = runHost ({ "show", bundlePath(), "--where", id, "--width", juce::String (width), "--scale", scale });
    EXPECT_EQ (run.exitCode, 0) << id << ": " << run.err.joinIntoString ("\n");
    return { pairAfter (run.out, "centre"), pairAfter (run.out, "editor"), valueAfter (run.out, "tabs ").getIntValue() };
}

// The IDs that an unknown one's message lists, in the editor's focus order.
juce::StringArray listedControls()
{
    const auto run = runHost ({ "show", bundlePath(), "--where", "noSuchControl" });
    const auto listed = run.err.joinIntoString (" ").fromFirstOccurrenceOf ("its controls are ", false, false);
    return juce::StringArray::fromTokens (listed, " ", "");
}
} // namespace

// A control the editor can focus has a place inside the editor, and the Tabs
// that reach it are its place in the focus order: the first, the last, one
// between, and those the window tests drive.
TEST (HostWhere, PlacesControlsInsideTheEditorInFocusOrder)
{
    const auto ids = listedControls();
    ASSERT_GT (ids.size(), 20) << ids.joinIntoString (" ");

    for (const auto& id : { ids[0], ids[ids.size() / 2], ids[ids.size() - 1], juce::String ("tape"), juce::String ("compOn") })
    {
        const auto place = where (id, 1600);
        EXPECT_EQ (place.tabs, ids.indexOf (id) + 1) << id;
        EXPECT_TRUE (place.centre.x > 0 && place.centre.x < place.editorSize.x && place.centre.y > 0 && place.centre.y < place.editorSize.y)
            << id << " at " << place.centre.x << ", " << place.centre.y;
    }
}

// The editor scales its panel with the window: a place at one width, and at
// a content scale, is the full-size place scaled, to the pixel.
TEST (HostWhere, PlacesScaleWithTheWindow)
{
    struct Window
    {
        int width;
        const char* scale;
        double factor; // of the window against the full-size editor
    };
    for (const auto* id : { "compModeOption1", "topFreqDial", "output" })
    {
        const auto fullSize = where (id, 1864);
        for (const auto window : { Window { 1100, "1", 1100.0 / 1864.0 }, Window { 1100, "2", 2200.0 / 1864.0 } })
        {
            const auto place = where (id, window.width, window.scale);
            EXPECT_NEAR (place.centre.x, fullSize.centre.x * window.factor, 1.0) << id << " at " << window.width << " x" << window.scale;
            EXPECT_NEAR (place.centre.y, fullSize.centre.y * window.factor, 1.0) << id << " at " << window.width << " x" << window.scale;
            EXPECT_NEAR (place.editorSize.x, fullSize.editorSize.x * window.factor, 1.0);
            EXPECT_NEAR (place.editorSize.y, fullSize.editorSize.y * window.factor, 1.0);
            EXPECT_EQ (place.tabs, fullSize.tabs) << id;
        }
    }
}
