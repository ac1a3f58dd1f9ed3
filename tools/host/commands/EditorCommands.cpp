#include "Commands.h"
#include "HostedPlugin.h"
#include "HostWindow.h"
#include "MessagePump.h"
#include "PluginSetup.h"
#include "WavFiles.h"
#include "PluginParameters.h"

#include "HardwareEditor.h"
#include "Processor.h"

#if JUCE_WINDOWS
 #include "WindowsDisplay.h"
#else
 #include "X11Display.h"
#endif

#include <algorithm>
#include <cmath>
#include <csignal>
#include <functional>
#include <iostream>
#include <optional>

namespace
{
const char* const snapshotUsage = "quillarex-host snapshot BUNDLE OUT.png [--width W] [--scale F] [--input IN.wav] [--program N | --preset FILE]"
                                  " [--set ID=VALUE ...]";
const char* const showUsage = "quillarex-host show BUNDLE [--seconds S] [--width W] [--scale F] [--input IN.wav] [--program N | --preset FILE]"
                              " [--set ID=VALUE ...] | show BUNDLE --where ID [--width W] [--scale F]";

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

// Set by SIGINT or SIGTERM while show runs: it then ends early, as if its
// time were up.
volatile std::sig_atomic_t endRequested = 0;

void requestEnd (int)
{
    endRequested = 1;
}

// Prints every change of a parameter as the host sees it, when it happens, so
// that whoever drives the window can wait for the change instead of a time.
class ChangePrinter
{
public:
    explicit ChangePrinter (juce::AudioPluginInstance& instance) : parameters (instance)
    {
        for (const auto& parameter : parameters.all())
            lastValues.push_back (parameters.plainValue (parameter));
    }

    void printChanges()
    {
        for (size_t i = 0; i < lastValues.size(); ++i)
        {
            const auto& parameter = parameters.all()[i];
            if (const auto value = parameters.plainValue (parameter); value != lastValues[i])
            {
                lastValues[i] = value;
                std::cout << "change: " << parameter.id << " = " << PluginParameters::formatPlain (value) << std::endl;
            }
        }
    }

private:
    PluginParameters parameters;
    std::vector<float> lastValues;
};

// The window's width and content scale, for every editor command.
juce::Result parseWindowOptions (const CommandLine& commandLine, int& width, float& scale)
{
    if (auto parsed = parseWidth (commandLine, width); parsed.failed())
        return parsed;
    return parseScale (commandLine, scale);
}

// Plays the input through the plug-in in real time while the editor runs,
// so the meters show what a user would see.
void runEditor (juce::AudioPluginInstance& instance, const AudioFile* input, double seconds, ChangePrinter* changes)
{
    juce::AudioBuffer<float> block (instance.getTotalNumInputChannels(), blockSize);
    juce::MidiBuffer noMidi;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    int position = 0;

    for (;;)
    {
        const auto elapsedSeconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        if (elapsedSeconds >= seconds || endRequested != 0)
            return;

        // Silence after the input, so parameter changes keep reaching the processor.
        while (position < elapsedSeconds * sampleRate)
        {
            block.clear();
            if (input != nullptr && position < input->samples.getNumSamples())
            {
                const auto length = juce::jmin (blockSize, input->samples.getNumSamples() - position);
                for (int channel = 0; channel < block.getNumChannels(); ++channel)
                    block.copyFrom (channel, 0, input->samples, juce::jmin (channel, input->samples.getNumChannels() - 1), position, length);
            }
            instance.processBlock (block, noMidi);
            position += blockSize;
        }

        // The editor has the thread until the next block is due.
        const auto nextBlockDue = start + 1000.0 * position / sampleRate;
        pumpMessages (juce::jmax (1, (int) std::ceil (nextBlockDue - juce::Time::getMillisecondCounterHiRes())));
        if (changes != nullptr)
            changes->printChanges();
    }
}

// The editor at the width a host asks for, as the editor's own limits and
// aspect ratio allow (a hosted editor applies them itself).
void sizeEditor (juce::AudioProcessorEditor& editor, int width)
{
    auto bounds = editor.getBounds().withSize (width, juce::roundToInt (width * editor.getHeight() / (double) juce::jmax (1, editor.getWidth())));
    if (auto* limits = editor.getConstrainer())
        limits->checkBounds (bounds, editor.getBounds(), {}, false, false, true, true);
    editor.setSize (bounds.getWidth(), bounds.getHeight());
}

// Where the editor puts a control, in the window's pixels, for scripts that
// drive the window. The editor is the class the bundle opens, built from the
// linked shared code and laid out at the window's width, so that no script
// restates the panel's geometry or counts its controls.
juce::Result printControlPlace (const juce::String& componentId, int width, float scale)
{
    VoiceProcessor processor;
    VoiceEditor editor (processor);
    sizeEditor (editor, width);

    auto* control = editor.findControl (componentId);
    if (control == nullptr || ! control->isVisible())
    {
        juce::StringArray known;
        for (auto* focusable : editor.focusOrder)
            known.add (focusable->getComponentID());
        return juce::Result::fail ("the editor has no control \"" + componentId + "\"; its controls are " + known.joinIntoString (" "));
    }

    const auto centre = editor.getLocalPoint (control, control->getLocalBounds().toFloat().getCentre()) * scale;
    const auto inOrder = std::find (editor.focusOrder.begin(), editor.focusOrder.end(), control);
    const auto tabs = inOrder == editor.focusOrder.end() ? 0 : (int) (inOrder - editor.focusOrder.begin()) + 1;

    std::cout << "centre " << juce::roundToInt (centre.x) << " " << juce::roundToInt (centre.y) << "\n"
              << "editor " << juce::roundToInt (editor.getWidth() * scale) << " " << juce::roundToInt (editor.getHeight() * scale) << "\n"
              << "tabs " << tabs << "\n";
    return juce::Result::ok();
}

// Loads the bundle, applies the setup options and runs its editor in a
// top-level window for a while, printing the parameters' changes if asked;
// `atEnd` sees the instance and the window last.
juce::Result withEditor (const CommandLine& commandLine, const juce::String& bundle, double seconds, bool printChanges,
                         const std::function<juce::Result (juce::AudioPluginInstance&, juce::ComponentPeer*)>& atEnd)
{
    int width = 0;
    float scale = 1.0f;
    if (auto parsed = parseWindowOptions (commandLine, width, scale); parsed.failed())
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

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());
    if (editor == nullptr)
        return juce::Result::fail ("the plug-in has no editor");

    auto result = juce::Result::ok();
    {
        HostWindow window (*editor);
        pumpMessages (100);
        sizeEditor (*editor, width);
        if (scale != 1.0f)
            editor->setScaleFactor (scale);
        std::optional<ChangePrinter> changes;
        if (printChanges)
            changes.emplace (instance);
        runEditor (instance, inputPath.has_value() ? &input : nullptr, seconds, changes.has_value() ? &*changes : nullptr);
        result = atEnd (instance, window.getPeer());
    }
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

    const auto file = fileArgument (commandLine.positional[1]);
    return withEditor (commandLine, commandLine.positional[0], snapshotSeconds, false,
                       [&file] (juce::AudioPluginInstance&, juce::ComponentPeer* peer)
                       {
                           const auto shot = peer != nullptr ? captureEditorWindow (*peer) : juce::Image();
                           if (! shot.isValid())
                               return juce::Result::fail ("could not capture the editor's window");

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
    if (const auto where = commandLine.option ("--where"))
    {
        if (auto checked = commandLine.expect (1, { "--where", "--width", "--scale" }, showUsage); checked.failed())
            return checked;
        int width = 0;
        float scale = 1.0f;
        if (auto parsed = parseWindowOptions (commandLine, width, scale); parsed.failed())
            return parsed;
        return printControlPlace (*where, width, scale);
    }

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

    std::signal (SIGINT, requestEnd);
    std::signal (SIGTERM, requestEnd);
    return withEditor (commandLine, commandLine.positional[0], seconds, true, [] (juce::AudioPluginInstance& instance, juce::ComponentPeer*)
    {
        printParameterValues (instance);
        return juce::Result::ok();
    });
}
