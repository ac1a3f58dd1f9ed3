/*
 * Moves whole WAV files between disk and an in-memory AudioFile, and measures the peak of a
 * buffer. The sample rate and channel count travel with the samples, so what readWav fills in can
 * go to writeFloatWav without further settings. Failures come back as a juce::Result naming the
 * file or the rate.
 */
#include "WavFiles.h"

#include <memory>

// The audio argument is meaningful only on success: a failed read leaves it already resized.
juce::Result readWav (const juce::File& file, AudioFile& audio)
{
    if (! file.existsAsFile())
        return juce::Result::fail ("no such file: " + file.getFullPathName());

    juce::WavAudioFormat wav;
    // The reader takes over the stream; the true flag also has it deleted when the data is not
    // recognised.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));

    if (reader == nullptr)
        return juce::Result::fail ("not a readable WAV file: " + file.getFullPathName());

    if (reader->numChannels < 1 || reader->numChannels > 2)
        return juce::Result::fail ("only mono and stereo files can be rendered, "
                                   + file.getFileName() + " has " + juce::String (reader->numChannels) + " channels");

    // AudioBuffer counts samples in int while the reader's length is 64-bit, so this check keeps
    // the cast below exact.
    if (reader->lengthInSamples > std::numeric_limits<int>::max())
        return juce::Result::fail ("file too long: " + file.getFullPathName());

    const auto length = static_cast<int> (reader->lengthInSamples);
    audio.sampleRate = reader->sampleRate;
    audio.samples.setSize (static_cast<int> (reader->numChannels), length);

    if (! reader->read (&audio.samples, 0, length, 0, true, true))
        return juce::Result::fail ("could not read the samples of " + file.getFullPathName());

    return juce::Result::ok();
}

juce::Result writeFloatWav (const juce::File& file, const AudioFile& audio)
{
    // An output stream on an existing file starts at its end, so old contents would otherwise stay
    // in front of the new.
    file.deleteFile();
    auto stream = file.createOutputStream();

    if (stream == nullptr)
        return juce::Result::fail ("cannot write " + file.getFullPathName());

    juce::WavAudioFormat wav;
    // Passes the bare pointer because the writer owns the stream only once it has been created; on
    // failure the unique_ptr still frees it.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), audio.sampleRate, static_cast<unsigned int> (audio.samples.getNumChannels()), 32, {}, 0));

    if (writer == nullptr)
        return juce::Result::fail ("cannot write a WAV file at " + juce::String (audio.sampleRate) + " Hz");

    stream.release(); // now owned by the writer

    if (! writer->writeFromAudioSampleBuffer (audio.samples, 0, audio.samples.getNumSamples()))
        return juce::Result::fail ("could not write the samples to " + file.getFullPathName());

    return juce::Result::ok();
}

double peakDecibels (const juce::AudioBuffer<float>& samples)
{
    float peak = 0.0f;

    for (int channel = 0; channel < samples.getNumChannels(); ++channel)
        peak = std::max (peak, samples.getMagnitude (channel, 0, samples.getNumSamples()));

    // The floor keeps log10 away from zero: silence gives -240 dB, and a peak of 0.5 about -6.02.
    return 20.0 * std::log10 (std::max (1.0e-12, static_cast<double> (peak)));
}
