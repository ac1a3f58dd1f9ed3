/*
 * Saves a picture of a plug-in's editor as a PNG file. runSnapshot validates the options, loads
 * and prepares the plug-in, and shows the editor in a HostWindow while runEditor feeds it audio
 * and messages on the same thread. The picture is taken while the window exists but written only
 * after window and editor are gone. The window merely refers to the editor, so the editor must
 * outlive it.
 */
#include "Commands.h"
#include "HostedPlugin.h"
#include "MessagePump.h"
#include "PluginSetup.h"
#include "WavFiles.h"
#include "X11Display.h"

#include <iostream>

namespace
{
const char* const usage = "quillarex-host snapshot BUNDLE OUT.png [--width W] [--input IN.wav] [--program N | --preset FILE]"
                          " [--set ID=VALUE ...]";

constexpr int defaultWidth = 1600;
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// How long the editor runs before it is captured: long enough for its timer to
// tick and for the first paint, with audio if an input is given.
constexpr double settleSeconds = 1.5;

// The top-level window a host puts a plug-in's editor in.
struct HostWindow : juce::Component
{
    explicit HostWindow (juce::AudioProcessorEditor& editorToShow) : editor (editorToShow)
    {
        // The editor is added and measured before the window goes on the desktop, so the native
        // window is created at the right size.
        addAndMakeVisible (editor);
        setSize (editor.getWidth(), editor.getHeight());
        setTopLeftPosition (0, 0);
        // This creates the native peer that the capture needs later.
        addToDesktop (0);
        setVisible (true);
    }

    // When the editor changes size, the window follows, so the capture covers all of it after the
    // resize to the requested width.
    void childBoundsChanged (juce::Component*) override { setSize (editor.getWidth(), editor.getHeight()); }

    juce::AudioProcessorEditor& editor;
};

juce::Result parseWidth (const CommandLine& commandLine, int& width)
{
    width = defaultWidth;
    if (const auto text = commandLine.option ("--width"))
    {
        const auto parsed = parseInteger (*text);
        if (! parsed.has_value() || *parsed < 1 || *parsed > 4096)
            return juce::Result::fail ("width must be a whole number from 1 to 4096, got \"" + *text + "\"");
        width = *parsed;
    }
    return juce::Result::ok();
}

// Plays the input through the plug-in in real time while the editor runs,
// so the meters show what a user would see.
void runEditor (juce::AudioPluginInstance& instance, const AudioFile* input)
{
    juce::AudioBuffer<float> block (instance.getTotalNumInputChannels(), blockSize);
    juce::MidiBuffer noMidi;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    int position = 0;

    for (;;)
    {
        const auto elapsedSeconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        if (elapsedSeconds >= settleSeconds)
            return;

        // Blocks run until the audio catches up with the clock or the input ends. At 0.1 s the
        // limit is 4800 samples, reached after ten blocks. Without an input nothing is processed
        // and only messages are handled.
        while (input != nullptr && position < juce::jmin (elapsedSeconds * sampleRate, (double) input->samples.getNumSamples()))
        {
            const auto length = juce::jmin (blockSize, input->samples.getNumSamples() - position);
            // Clearing first leaves silence behind a short last piece and replaces the previous
            // block's output.
            block.clear();
            for (int channel = 0; channel < block.getNumChannels(); ++channel)
                block.copyFrom (channel, 0, input->samples, juce::jmin (channel, input->samples.getNumChannels() - 1), position, length);
            instance.processBlock (block, noMidi);
            // Advancing by the copied length lands exactly on the end of the input: 1000 samples
            // advance by 512 and then 488, which ends the loop.
            position += length;
        }

        // Short turns of 5 ms keep the editor responsive while the clock is checked often enough
        // for audio to keep pace.
        pumpMessages (5);
    }
}
} // namespace

juce::Result runSnapshot (const CommandLine& commandLine)
{
    if (auto checked = commandLine.expect (2, { "--width", "--input", "--program", "--preset", "--set" }, usage); checked.failed())
        return checked;

    int width = 0;
    if (auto parsed = parseWidth (commandLine, width); parsed.failed())
        return parsed;

    AudioFile input;
    const auto inputPath = commandLine.option ("--input");
    if (inputPath.has_value())
        if (auto read = readWav (fileArgument (*inputPath), input); read.failed())
            return read;

    HostedPlugin plugin;
    if (auto loaded = loadBundle (fileArgument (commandLine.positional[0]), plugin); loaded.failed())
        return loaded;

    auto& instance = *plugin.instance;
    prepareForPlayback (instance, sampleRate, blockSize);

    if (auto applied = applySetupOptions (commandLine, instance); applied.failed())
        return applied;

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());
    if (editor == nullptr)
        return juce::Result::fail ("the plug-in has no editor");

    juce::Image shot;
    {
        HostWindow window (*editor);
        pumpMessages (100);
        // Height follows the editor's proportions, so a 900 x 600 editor at width 1200 becomes
        // 1200 x 800.
        editor->setSize (width, juce::roundToInt (width * editor->getHeight() / (double) juce::jmax (1, editor->getWidth())));
        runEditor (instance, inputPath.has_value() ? &input : nullptr);

        if (auto* peer = window.getPeer())
            shot = x11::captureWindow (*peer);
        // The editor is detached while both objects exist, since it lives on after the window.
        window.removeChildComponent (editor.get());
    }
    // The editor goes before the plug-in that created it, and pending messages are handled while
    // that plug-in is still loaded.
    editor.reset();
    pumpMessages (50);

    if (! shot.isValid())
        return juce::Result::fail ("could not capture the editor's window");

    const auto file = fileArgument (commandLine.positional[1]);
    // The stream would append to an existing file, so the old picture is removed first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    if (! out.openedOk() || ! png.writeImageToStream (shot, out))
        return juce::Result::fail ("cannot write " + file.getFullPathName());

    std::cout << "wrote " << file.getFullPathName() << " (" << shot.getWidth() << " x " << shot.getHeight() << ")\n";
    return juce::Result::ok();
}
