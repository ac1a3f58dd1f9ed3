// Helpers for the LV2 test (lv2.sh). WAV files go through the host tool's own
// reader and writer; the rest comes from the plug-in's shared code.
//   lv2-test-tool stereo IN.wav OUT.wav  a mono or stereo file as 32-bit float
//                                        stereo (mono goes to both channels)
//   lv2-test-tool compare A.wav B.wav [DELAY]
//                                        frames, channels, peak of A and the
//                                        largest sample difference and where,
//                                        B delayed by DELAY samples (default 0,
//                                        silence before it); fails when the
//                                        shapes differ
//   lv2-test-tool parameters             the parameter table, one line each:
//                                        ID minimum maximum default "name"
//   lv2-test-tool state [ID=VALUE ...]   the processor's state blob after
//                                        setting those plain values, in base64
//                                        as the LV2 client stores it
#include "WavFiles.h"
#include "processor/VoiceProcessor.h"

#include <cmath>
#include <iostream>

namespace
{
juce::Result toStereo (const juce::File& in, const juce::File& out)
{
    AudioFile audio;
    if (auto result = readWav (in, audio); result.failed())
        return result;

    AudioFile stereo;
    stereo.sampleRate = audio.sampleRate;
    stereo.samples.setSize (2, audio.samples.getNumSamples());

    for (int channel = 0; channel < 2; ++channel)
        stereo.samples.copyFrom (channel, 0, audio.samples, std::min (channel, audio.samples.getNumChannels() - 1),
                                 0, audio.samples.getNumSamples());

    return writeFloatWav (out, stereo);
}

juce::Result compare (const juce::File& first, const juce::File& second, int delay)
{
    AudioFile a, b;
    if (auto result = readWav (first, a); result.failed())
        return result;
    if (auto result = readWav (second, b); result.failed())
        return result;

    if (a.samples.getNumChannels() != b.samples.getNumChannels()
        || a.samples.getNumSamples() != b.samples.getNumSamples()
        || a.sampleRate != b.sampleRate)
        return juce::Result::fail ("shapes differ: " + juce::String (a.samples.getNumChannels()) + " x "
                                   + juce::String (a.samples.getNumSamples()) + " at " + juce::String (a.sampleRate) + " Hz against "
                                   + juce::String (b.samples.getNumChannels()) + " x " + juce::String (b.samples.getNumSamples())
                                   + " at " + juce::String (b.sampleRate) + " Hz");

    double largest = 0.0, peak = 0.0;
    int where = 0, whereChannel = 0;

    for (int channel = 0; channel < a.samples.getNumChannels(); ++channel)
        for (int i = 0; i < a.samples.getNumSamples(); ++i)
        {
            const double x = a.samples.getSample (channel, i);
            const double y = i >= delay ? b.samples.getSample (channel, i - delay) : 0.0;
            peak = std::max (peak, std::abs (x));

            // A NaN on either side counts as an infinite difference.
            const auto difference = std::isfinite (x) && std::isfinite (y) ? std::abs (x - y) : INFINITY;

            if (difference > largest)
            {
                largest = difference;
                where = i;
                whereChannel = channel;
            }
        }

    std::cout << "frames " << a.samples.getNumSamples() << " channels " << a.samples.getNumChannels() << "\n"
              << "peak " << peak << "\n"
              << "max_abs_diff " << largest << " at frame " << where << " channel " << whereChannel << "\n";
    return juce::Result::ok();
}
void printParameters()
{
    for (const auto& info : param::table)
        std::cout << info.id << ' ' << info.minimum << ' ' << info.maximum << ' ' << info.defaultValue
                  << " \"" << info.name << "\"\n";
}

juce::Result printState (const juce::StringArray& assignments)
{
    const juce::ScopedJuceInitialiser_GUI juceSystem;
    VoiceProcessor processor;

    for (const auto& assignment : assignments)
    {
        const auto id = assignment.upToFirstOccurrenceOf ("=", false, false);

        if (! assignment.contains ("=") || processor.parameters.getParameter (id) == nullptr)
            return juce::Result::fail ("not a parameter assignment: " + assignment);

        processor.set (id, assignment.fromFirstOccurrenceOf ("=", false, false).getFloatValue());
    }

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    std::cout << state.toBase64Encoding() << "\n";
    return juce::Result::ok();
}
} // namespace

int main (int argc, char* argv[])
{
    const juce::String command = argc > 1 ? argv[1] : "";
    juce::Result result = juce::Result::fail ("usage: lv2-test-tool stereo IN.wav OUT.wav | compare A.wav B.wav [DELAY]"
                                              " | parameters | state [ID=VALUE ...]");

    if (argc == 4 && command == "stereo")
        result = toStereo (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]),
                           juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]));
    else if ((argc == 4 || argc == 5) && command == "compare")
        result = compare (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]),
                          juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]),
                          argc == 5 ? juce::String (argv[4]).getIntValue() : 0);
    else if (argc == 2 && command == "parameters")
    {
        printParameters();
        result = juce::Result::ok();
    }
    else if (command == "state")
    {
        juce::StringArray assignments;
        for (int i = 2; i < argc; ++i)
            assignments.add (argv[i]);
        result = printState (assignments);
    }

    if (result.failed())
    {
        std::cerr << "lv2-test-tool: " << result.getErrorMessage() << std::endl;
        return 1;
    }

    return 0;
}
