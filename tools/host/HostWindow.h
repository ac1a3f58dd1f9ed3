#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The top-level window a host puts a plug-in's editor in, at the screen's
// top left, named "Quillarex" and following the editor's size. The editor is
// the caller's; the window lets go of it when it closes.
struct HostWindow : juce::Component
{
    explicit HostWindow (juce::AudioProcessorEditor& editorToShow) : editor (editorToShow)
    {
        // Opaque, because the framework draws a window that is not through
        // UpdateLayeredWindow on Windows, which a window with a title bar
        // cannot use; it would stay blank there.
        setOpaque (true);
        addAndMakeVisible (editor);
        setSize (editor.getWidth(), editor.getHeight());
        setTopLeftPosition (0, 0);
        setName ("Quillarex");
        addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        setVisible (true);
    }

    ~HostWindow() override { removeChildComponent (&editor); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    void childBoundsChanged (juce::Component*) override { setSize (editor.getWidth(), editor.getHeight()); }

    juce::AudioProcessorEditor& editor;
};
