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
//   lv2-test-tool reactivate LIBRARY STEREO.wav
//                                        hosts the bundle's library directly at
//                                        the file's rate, in 512-frame blocks:
//                                        renders the file on a new instance,
//                                        again after half the file played
//                                        (history_diff), and again after half
//                                        the file and a deactivation and
//                                        activation (reactivated_diff); prints
//                                        each render's largest difference from
//                                        the first
//   lv2-test-tool longblocks LIBRARY STEREO.wav
//                                        hosts the library as a host that
//                                        announces 512-frame blocks without
//                                        listing the bounded-block-length
//                                        feature, renders the file in blocks of
//                                        2048 frames and prints the largest
//                                        difference from a render in 512-frame
//                                        blocks (long_block_diff)
#include "WavFiles.h"
#include "processor/VoiceProcessor.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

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

// A minimal LV2 host for one stereo instance: the features the framework's
// client requires, its ports in the order of the bundle's dsp.ttl (audio in
// 0-1, out 2-3, then atom in and out, latency, free-wheeling, enabled). It
// announces 512-frame blocks; its ports hold blocks four times as long, for
// a host that does not keep to what it announced.
class Lv2Instance
{
public:
    static constexpr int blockSize = 512, longestBlock = 4 * blockSize;

    Lv2Instance (const LV2_Descriptor& descriptorIn, double sampleRate, bool listsBoundedBlockLength = true)
        : descriptor (descriptorIn)
    {
        const LV2_Options_Option options[] {
            { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), map (LV2_ATOM__Int), &maxBlockLength },
            { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
        };
        const LV2_Feature mapFeature { LV2_URID__map, &uridMap };
        const LV2_Feature optionsFeature { LV2_OPTIONS__options, const_cast<LV2_Options_Option*> (options) };
        const LV2_Feature bounded { LV2_BUF_SIZE__boundedBlockLength, nullptr };
        const LV2_Feature* const features[] { &mapFeature, &optionsFeature, listsBoundedBlockLength ? &bounded : nullptr, nullptr };

        handle = descriptor.instantiate (&descriptor, sampleRate, "", features);
        if (handle == nullptr)
            return;

        for (uint32_t port = 0; port < 4; ++port)
            descriptor.connect_port (handle, port, audio[port].data());
        descriptor.connect_port (handle, 4, eventsIn.data());
        descriptor.connect_port (handle, 5, eventsOut.data());
        descriptor.connect_port (handle, 6, &latency);
        descriptor.connect_port (handle, 7, &freeWheeling);
        descriptor.connect_port (handle, 8, &enabled);
    }

    ~Lv2Instance()
    {
        if (handle != nullptr)
            descriptor.cleanup (handle);
    }

    bool valid() const { return handle != nullptr; }
    void activate() { descriptor.activate (handle); }
    void deactivate() { descriptor.deactivate (handle); }

    // Renders the first `frames` frames of `input` (all when negative).
    juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input, int frames = -1, int blockLength = blockSize)
    {
        frames = frames < 0 ? input.getNumSamples() : frames;
        blockLength = std::clamp (blockLength, 1, longestBlock);
        juce::AudioBuffer<float> output (2, frames);

        for (int start = 0; start < frames; start += blockLength)
        {
            const int length = std::min (blockLength, frames - start);

            for (int channel = 0; channel < 2; ++channel)
                std::copy_n (input.getReadPointer (channel, start), length, audio[(size_t) channel].data());

            auto* in = reinterpret_cast<LV2_Atom_Sequence*> (eventsIn.data());
            in->atom = { sizeof (LV2_Atom_Sequence_Body), map (LV2_ATOM__Sequence) };
            in->body = { 0, 0 };
            auto* out = reinterpret_cast<LV2_Atom_Sequence*> (eventsOut.data());
            out->atom = { (uint32_t) (eventsOut.size() * sizeof (eventsOut[0]) - sizeof (LV2_Atom)), map (LV2_ATOM__Chunk) };

            descriptor.run (handle, (uint32_t) length);

            for (int channel = 0; channel < 2; ++channel)
                output.copyFrom (channel, start, audio[(size_t) channel + 2].data(), length);
        }

        return output;
    }

private:
    LV2_URID map (const char* uri)
    {
        for (size_t i = 0; i < uris.size(); ++i)
            if (uris[i] == uri)
                return (LV2_URID) i + 1;

        uris.emplace_back (uri);
        return (LV2_URID) uris.size();
    }

    const LV2_Descriptor& descriptor;
    std::vector<std::string> uris;
    LV2_URID_Map uridMap { this, [] (LV2_URID_Map_Handle self, const char* uri) { return static_cast<Lv2Instance*> (self)->map (uri); } };
    int32_t maxBlockLength = blockSize;
    LV2_Handle handle = nullptr;
    std::array<std::array<float, longestBlock>, 4> audio {};
    std::vector<uint64_t> eventsIn = std::vector<uint64_t> (64), eventsOut = std::vector<uint64_t> (2048);
    float latency = 0.0f, freeWheeling = 0.0f, enabled = 1.0f;
};

float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = std::max (largest, std::abs (a.getSample (channel, i) - b.getSample (channel, i)));
    return largest;
}

// The stereo file and the library's descriptor, or why not.
struct Hosting
{
    juce::Result load (const juce::File& library, const juce::File& input)
    {
        if (auto result = readWav (input, audio); result.failed())
            return result;
        if (audio.samples.getNumChannels() != 2)
            return juce::Result::fail ("not a stereo file: " + input.getFullPathName());

        if (! bundle.open (library.getFullPathName()))
            return juce::Result::fail ("cannot load " + library.getFullPathName());

        using Entry = const LV2_Descriptor* (*) (uint32_t);
        const auto entry = reinterpret_cast<Entry> (bundle.getFunction ("lv2_descriptor"));
        descriptor = entry != nullptr ? entry (0) : nullptr;
        if (descriptor == nullptr)
            return juce::Result::fail ("no LV2 descriptor in " + library.getFullPathName());
        return juce::Result::ok();
    }

    AudioFile audio;
    juce::DynamicLibrary bundle;
    const LV2_Descriptor* descriptor = nullptr;
};

juce::Result checkReactivation (const Hosting& hosting)
{
    const auto& samples = hosting.audio.samples;

    Lv2Instance instance (*hosting.descriptor, hosting.audio.sampleRate);
    if (! instance.valid())
        return juce::Result::fail ("the plug-in refused to instantiate");

    const int half = samples.getNumSamples() / 2;
    instance.activate();
    const auto fresh = instance.render (samples);
    instance.render (samples, half);
    const auto continued = instance.render (samples);
    instance.render (samples, half);
    instance.deactivate();
    instance.activate();
    const auto reactivated = instance.render (samples);
    instance.deactivate();

    std::cout << "history_diff " << largestDifference (continued, fresh) << "\n"
              << "reactivated_diff " << largestDifference (reactivated, fresh) << "\n";
    return juce::Result::ok();
}

juce::Result checkLongBlocks (const Hosting& hosting)
{
    const auto& samples = hosting.audio.samples;

    Lv2Instance keepsToItsBlocks (*hosting.descriptor, hosting.audio.sampleRate);
    Lv2Instance exceedsThem (*hosting.descriptor, hosting.audio.sampleRate, false);
    if (! keepsToItsBlocks.valid() || ! exceedsThem.valid())
        return juce::Result::fail ("the plug-in refused to instantiate");

    keepsToItsBlocks.activate();
    exceedsThem.activate();
    const auto expected = keepsToItsBlocks.render (samples);
    const auto longBlocks = exceedsThem.render (samples, -1, Lv2Instance::longestBlock);

    std::cout << "long_block_diff " << largestDifference (longBlocks, expected) << "\n";
    return juce::Result::ok();
}
} // namespace

int main (int argc, char* argv[])
{
    const juce::String command = argc > 1 ? argv[1] : "";
    juce::Result result = juce::Result::fail ("usage: lv2-test-tool stereo IN.wav OUT.wav | compare A.wav B.wav [DELAY]"
                                              " | parameters | state [ID=VALUE ...] | reactivate LIBRARY STEREO.wav"
                                              " | longblocks LIBRARY STEREO.wav");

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
    else if (argc == 4 && (command == "reactivate" || command == "longblocks"))
    {
        Hosting hosting;
        result = hosting.load (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]),
                               juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]));
        if (result.wasOk())
            result = command == "reactivate" ? checkReactivation (hosting) : checkLongBlocks (hosting);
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
