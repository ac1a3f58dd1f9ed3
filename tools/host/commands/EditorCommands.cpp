/*
 * Implements the snapshot and show subcommands, which differ only in how long the editor runs and
 * what happens at the end. Both check their arguments and pass a callback to withEditor, which
 * parses the options, loads and prepares the plug-in, opens the editor in a window and lets
 * runEditor alternate audio blocks with message handling on one thread. The callback runs while
 * the window still exists, so snapshot can capture its pixels and show can print the final
 * parameter values. Teardown then goes from window to editor to plug-in.
 */
#include "Commands.h"
#include "HostedPlugin.h"
#include "HostWindow.h"
#include "MessagePump.h"
#include "PluginSetup.h"
#include "WavFiles.h"
#include "PluginParameters.h"

#if JUCE_WINDOWS
 #include "WindowsDisplay.h"
#else
 #include "X11Display.h"
#endif

#include <cmath>
#include <functional>
#include <iostream>

namespace
{
const char* const snapshotUsage = "quillarex-host snapshot BUNDLE OUT.png [--width W] [--scale F] [--input IN.wav] [--program N | --preset FILE]"
                                  " [--set ID=VALUE ...]";
const char* const showUsage = "quillarex-host show BUNDLE [--seconds S] [--width W] [--scale F] [--input IN.wav] [--program N | --preset FILE]"
                              " [--set ID=VALUE ...]";

constexpr int defaultWidth = 1600;
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// How long the editor runs before it is captured: long enough for its timer to
// tick and for the first paint, with audio if an input is given.
constexpr double snapshotSeconds = 1.5;
constexpr double defaultShowSeconds = 10.0;

juce::Image captureEditorWindow (juce::ComponentPeer& window)
{
   #if JUCE_WINDOWS
    return win32::captureWindow (window);
   #else
    return x11::captureWindow (window);
   #endif
}

juce::Result parseWidth (const CommandLine& commandLine, int& width)
{
    // The default is stored first, so an absent option leaves a usable width and success means the
    // value is in range.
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

// The content scale a host sets on a high-density display, through the VST3
// view's scale interface.
juce::Result parseScale (const CommandLine& commandLine, float& scale)
{
    scale = 1.0f;
    if (const auto text = commandLine.option ("--scale"))
    {
        const auto parsed = parseNumber (*text);
        if (! parsed.has_value() || *parsed < 1.0 || *parsed > 4.0)
            return juce::Result::fail ("scale must be a number from 1 to 4, got \"" + *text + "\"");
        scale = (float) *parsed;
    }
    return juce::Result::ok();
}

// Plays the input through the plug-in in real time while the editor runs,
// so the meters show what a user would see.
void runEditor (juce::AudioPluginInstance& instance, const AudioFile* input, double seconds)
{
    // One buffer serves every block, input and output alike, because processBlock works in place.
    juce::AudioBuffer<float> block (instance.getTotalNumInputChannels(), blockSize);
    juce::MidiBuffer noMidi;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    int position = 0;

    for (;;)
    {
        // Audio follows the wall clock. At 100 ms, 4800 samples are due, so blocks run until
        // position reaches 5120, ten blocks in all. The next one is due at about 106.7 ms, which
        // leaves the message loop roughly 7 ms.
        const auto elapsedSeconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        if (elapsedSeconds >= seconds)
            return;

        // Silence after the input, so parameter changes keep reaching the processor.
        while (position < elapsedSeconds * sampleRate)
        {
            block.clear();
            if (input != nullptr && position < input->samples.getNumSamples())
            {
                // The last piece of the input may be shorter than a block. With 1000 samples the
                // second block copies 488, and its remaining 24 samples stay silent because the
                // block was cleared.
                const auto length = juce::jmin (blockSize, input->samples.getNumSamples() - position);
                // Channels beyond those of the file repeat its last channel, so a mono file feeds
                // both sides of a stereo input.
                for (int channel = 0; channel < block.getNumChannels(); ++channel)
                    block.copyFrom (channel, 0, input->samples, juce::jmin (channel, input->samples.getNumChannels() - 1), position, length);
            }
            instance.processBlock (block, noMidi);
            // Position counts whole blocks even past the end of the input, since it is also the
            // clock for the next block. At the longest run of 3600 s it reaches about 172.8
            // million, well within an int.
            position += blockSize;
        }

        // The editor has the thread until the next block is due.
        const auto nextBlockDue = start + 1000.0 * position / sampleRate;
        // The wait is at least 1 ms, so the editor still gets a turn when processing has fallen
        // behind.
        pumpMessages (juce::jmax (1, (int) std::ceil (nextBlockDue - juce::Time::getMillisecondCounterHiRes())));
    }
}

// Loads the bundle, applies the setup options and runs its editor in a
// top-level window for a while; `atEnd` sees the instance and the window last.
juce::Result withEditor (const CommandLine& commandLine, const juce::String& bundle, double seconds,
                         const std::function<juce::Result (juce::AudioPluginInstance&, juce::ComponentPeer*)>& atEnd)
{
    // Options and the input file are checked before the plug-in is loaded, so a typing mistake
    // fails early.
    int width = 0;
    if (auto parsed = parseWidth (commandLine, width); parsed.failed())
        return parsed;
    float scale = 1.0f;
    if (auto parsed = parseScale (commandLine, scale); parsed.failed())
        return parsed;

    AudioFile input;
    const auto inputPath = commandLine.option ("--input");
    if (inputPath.has_value())
        if (auto read = readWav (fileArgument (*inputPath), input); read.failed())
            return read;

    HostedPlugin plugin;
    if (auto loaded = loadBundle (fileArgument (bundle), plugin); loaded.failed())
        return loaded;

    auto& instance = *plugin.instance;
    prepareForPlayback (instance, sampleRate, blockSize);

    if (auto applied = applySetupOptions (commandLine, instance); applied.failed())
        return applied;

    // The caller owns the editor it gets here. It is declared after the plug-in, so on any way out
    // it is destroyed before the instance it belongs to.
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());
    if (editor == nullptr)
        return juce::Result::fail ("the plug-in has no editor");

    auto result = juce::Result::ok();
    {
        // The inner scope ends the window's life before the editor is reset, because the window
        // was built on a reference to that editor.
        HostWindow window (*editor);
        pumpMessages (100);
        // The height keeps the editor's own proportions: an 800 x 500 editor at width 1600 becomes
        // 1600 x 1000. The lower bound of 1 avoids a division by zero if the editor has no width
        // yet.
        editor->setSize (width, juce::roundToInt (width * editor->getHeight() / (double) juce::jmax (1, editor->getWidth())));
        if (scale != 1.0f)
            editor->setScaleFactor (scale);
        runEditor (instance, inputPath.has_value() ? &input : nullptr, seconds);
        // This has to run inside the scope, while the peer exists; the result is kept outside so
        // that teardown happens on failure too.
        result = atEnd (instance, window.getPeer());
    }
    // Messages are drained once after the window is gone and again after the editor is deleted,
    // while the plug-in is still loaded.
    pumpUntilIdle();
    editor.reset();
    pumpMessages (50);
    return result;
}
} // namespace

juce::Result runSnapshot (const CommandLine& commandLine)
{
    if (auto checked = commandLine.expect (2, { "--width", "--scale", "--input", "--program", "--preset", "--set" }, snapshotUsage); checked.failed())
        return checked;

    // The callback may hold this by reference because withEditor calls it before returning.
    const auto file = fileArgument (commandLine.positional[1]);
    return withEditor (commandLine, commandLine.positional[0], snapshotSeconds,
                       [&file] (juce::AudioPluginInstance&, juce::ComponentPeer* peer)
                       {
                           // A missing peer gives an empty image, so it ends in the same failure
                           // as a capture that did not work.
                           const auto shot = peer != nullptr ? captureEditorWindow (*peer) : juce::Image();
                           if (! shot.isValid())
                               return juce::Result::fail ("could not capture the editor's window");

                           // An output stream on an existing file starts at its end, so without
                           // the deletion the new PNG would follow the old bytes.
                           file.deleteFile();
                           juce::FileOutputStream out (file);
                           juce::PNGImageFormat png;
                           if (! out.openedOk() || ! png.writeImageToStream (shot, out))
                               return juce::Result::fail ("cannot write " + file.getFullPathName());

                           std::cout << "wrote " << file.getFullPathName() << " (" << shot.getWidth() << " x " << shot.getHeight() << ")\n";
                           return juce::Result::ok();
                       });
}

juce::Result runShow (const CommandLine& commandLine)
{
    if (auto checked = commandLine.expect (1, { "--seconds", "--width", "--scale", "--input", "--program", "--preset", "--set" }, showUsage); checked.failed())
        return checked;

    auto seconds = defaultShowSeconds;
    if (const auto text = commandLine.option ("--seconds"))
    {
        const auto parsed = parseNumber (*text);
        if (! parsed.has_value() || *parsed <= 0.0 || *parsed > 3600.0)
            return juce::Result::fail ("seconds must be a number above 0 and up to 3600, got \"" + *text + "\"");
        seconds = *parsed;
    }

    return withEditor (commandLine, commandLine.positional[0], seconds, [] (juce::AudioPluginInstance& instance, juce::ComponentPeer*)
    {
        // Values are read after the run, so changes made in the editor while it was open are
        // included.
        printParameterValues (instance);
        return juce::Result::ok();
    });
}
