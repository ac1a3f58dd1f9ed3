#pragma once

#include "HardwareEditor.h"
#include "MessagePump.h"
#include "Processor.h"
#include "editor/faceplate/Faceplate.h"
#include "editor/look/Filmstrip.h"

#include <gtest/gtest.h>

namespace editorTest
{
// Serves the message loop until `holds` returns true, for at most ten
// seconds; whether it did. A busy machine may take long to deliver a click
// or open a menu, so tests wait for what they expect instead of a set time.
template <typename Condition>
bool pumpUntil (Condition&& holds)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 10000.0;
    while (! holds())
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return false;
        pumpMessages (5);
    }
    return true;
}

// A processor with its editor, the preset folder pointed at a scratch folder
// so that the user's own presets are neither read nor written.
struct EditorFixture : testing::Test
{
    EditorFixture()
    {
#if ! JUCE_WINDOWS // Windows keeps presets in the application-data folder: the test's Wine prefix
        setenv ("XDG_CONFIG_HOME", configHome.getFullPathName().toRawUTF8(), 1);
#endif
        processor.prepareToPlay (48000.0, 512);
        editor = std::make_unique<VoiceEditor> (processor);
    }

    ~EditorFixture() override
    {
        editor.reset();
        configHome.deleteRecursively();
    }

    juce::File presetFolder() const { return editor->library.folder; }

    float raw (const char* id) const { return processor.parameters.getRawParameterValue (id)->load(); }

    void setPlain (const char* id, float value) { processor.set (id, value); }

    template <typename Component>
    Component* find (const juce::String& componentID) const
    {
        return dynamic_cast<Component*> (editor->findControl (componentID));
    }

    // Where a control sits on the canvas, whichever group holds it.
    juce::Rectangle<int> canvasBounds (juce::Component& control) const
    {
        return editor->canvas.getLocalArea (&control, control.getLocalBounds());
    }

    // The editor painted at one canvas pixel per image pixel.
    juce::Image paintAtFullSize()
    {
        editor->setSize (1864, 1080);
        return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    }

    const juce::File configHome = juce::File::createTempFile ("config");
    VoiceProcessor processor;
    std::unique_ptr<VoiceEditor> editor;
};

// Counts its paints and remembers the last area painted. Counted after the
// children, which every paint of the window reaches: a meter's repaint paints
// its layer and leaves out the editor's own paint.
struct CountingEditor : VoiceEditor
{
    using VoiceEditor::VoiceEditor;

    void paintOverChildren (juce::Graphics& g) override
    {
        ++paints;
        lastClip = g.getClipBounds();
        VoiceEditor::paintOverChildren (g);
    }

    int paints = 0;
    juce::Rectangle<int> lastClip;
};

// An editor in a window of its own on the display, its paints counted.
struct OnScreen : EditorFixture
{
    OnScreen()
    {
        editor.reset();
        counting = new CountingEditor (processor);
        editor.reset (counting);
        editor->addToDesktop (0);
        editor->setVisible (true);
        settle();
    }

    // Lets the window show and the released meters come to rest.
    void settle()
    {
        pumpUntil ([this] { return counting->paints > 0; });
        pumpMessages (300);
    }

    int paintsOver (int milliseconds)
    {
        const auto before = counting->paints;
        pumpMessages (milliseconds);
        return counting->paints - before;
    }

    // Whether a repaint comes, however long a busy machine takes to tick;
    // then lets that repaint finish.
    bool repaintFollows()
    {
        const auto before = counting->paints;
        const auto painted = pumpUntil ([&] { return counting->paints > before; });
        pumpMessages (100);
        return painted;
    }

    CountingEditor* counting = nullptr;
};

// A mouse event on a component, in its own coordinates.
inline juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position, juce::Point<float> downPosition,
                                    juce::ModifierKeys modifiers = {}, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position, modifiers, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &component, &component, now, downPosition, now, clicks, false };
}
} // namespace editorTest
