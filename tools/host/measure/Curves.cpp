/*
 * Builds the test signals and plug-in settings for a set of measurements and reduces the recorded
 * output to CSV tables. A measurement receives the shared Rig, hands it complete input buffers
 * together with a Setup, and reads gains, levels or a lag from the part of the output where the
 * stage has had time to settle. Linear stages are read with one logarithmic sweep, level-dependent
 * ones with stepped tones or square waves. Apart from the factory programs, the settings start
 * with the stages off and switch on what is being measured. allCurves() pairs the functions with
 * the names they are looked up by.
 */
#include "Curves.h"

#include "Signals.h"

#include <cmath>

namespace measure
{
namespace
{
// ---------------------------------------------------------------------------
// Signal plans shared by the measurements

// The defaults with every stage off, then `assignments`.
Setup stagesOffExcept (const juce::StringArray& assignments)
{
    // The order matters: Rig applies assignments from first to last, so "toneOn=1" has to follow
    // the "toneOn=0" from everyStageOff() to win.
    auto all = everyStageOff();
    all.addArray (assignments);
    return { 0, all };
}

juce::String percent (double value) { return juce::String (value, 0) + "%"; }
// Only positive values need a sign added: 6 gives "+6 dB", -12 already carries its own.
juce::String signedDecibels (double value) { return (value > 0 ? "+" : "") + juce::String (value, 0) + " dB"; }

// The magnitude response of a linear setting, from a sweep after half a second
// of silence in which every parameter glide settles.
std::vector<double> sweptResponse (Rig& rig, const Setup& setup, const std::vector<double>& frequencies)
{
    // Built on the first call and shared by later ones, since the sweep and its reference spectrum
    // do not depend on the setting. -20 dB is an amplitude of 0.1.
    static const LogSweep sweep (-20.0);
    const auto preRoll = samplesFor (0.5);
    // This is the whole sweep buffer, whose second half is silent, so a filter that rings after
    // the sweep is still recorded.
    const auto length = sweep.signal().getNumSamples();

    juce::AudioBuffer<float> input (2, preRoll + length);
    input.clear();

    for (int channel = 0; channel < 2; ++channel)
        input.copyFrom (channel, preRoll, sweep.signal(), channel, 0, length);

    const auto output = rig.process (setup, input);
    juce::AudioBuffer<float> response (2, length);

    // Cutting off the pre-roll puts the start of the sweep at sample 0 again, so response and
    // reference spectrum cover the same stretch of time.
    for (int channel = 0; channel < 2; ++channel)
        response.copyFrom (channel, 0, output, channel, preRoll, length);

    return sweep.magnitudeDecibels (response, frequencies);
}

struct Step
{
    double frequency, decibels;
};

// The window lies at the end of a step and must not be longer than it, or the fit would reach into
// the previous tone. Step minus window is the settling time: 0.2 and 0.05 leave 150 ms.
struct SteppedTiming
{
    double preRoll, step, window; // seconds
};

// Quadrature tones stepped through `steps` without a break; the fit of the
// output's component at each step's frequency over the end of the step.
std::vector<SineFit> steppedTones (Rig& rig, const Setup& setup, const std::vector<Step>& steps, SteppedTiming timing)
{
    const auto preRoll = samplesFor (timing.preRoll), step = samplesFor (timing.step), window = samplesFor (timing.window);
    juce::AudioBuffer<float> input (2, preRoll + step * static_cast<int> (steps.size()));
    // One object makes the pre-roll and all steps, because it carries the phase from one append to
    // the next. A new object per step would add a phase jump at each change. The pre-roll repeats
    // the first step, so `steps` must not be empty.
    QuadratureTone tone;
    tone.append (input, 0, preRoll, steps.front().frequency, steps.front().decibels);

    for (size_t i = 0; i < steps.size(); ++i)
        tone.append (input, preRoll + step * static_cast<int> (i), step, steps[i].frequency, steps[i].decibels);

    const auto output = rig.process (setup, input);
    std::vector<SineFit> fits;

    // The window ends on the last sample of its step. At 48 kHz with timing 0.5, 0.2, 0.05 the
    // first step covers samples 24000 to 33599, and its fit reads 31200 to 33599.
    for (size_t i = 0; i < steps.size(); ++i)
        fits.push_back (fitSine (output, preRoll + step * static_cast<int> (i + 1) - window, window, steps[i].frequency));

    return fits;
}

// The gain in dB at each step: output component over input level.
std::vector<double> steppedGains (Rig& rig, const Setup& setup, const std::vector<Step>& steps, SteppedTiming timing)
{
    const auto fits = steppedTones (rig, setup, steps, timing);
    std::vector<double> gains;

    // Only the component at the tone's own frequency counts, so harmonics do not raise the gain. A
    // tone sent at -20 dB that returns with amplitude 0.05, about -26 dB, gives -6 dB.
    for (size_t i = 0; i < steps.size(); ++i)
        gains.push_back (decibelsOf (fits[i].amplitude) - steps[i].decibels);

    return gains;
}

std::vector<Step> frequencySteps (const std::vector<double>& frequencies, double decibels)
{
    std::vector<Step> steps;

    for (const auto frequency : frequencies)
        steps.push_back ({ frequency, decibels });

    return steps;
}

std::vector<double> range (double first, double last, double step)
{
    std::vector<double> values;

    // The small slack keeps the last value in when repeated addition lands just above it. From -60
    // to 0 in steps of 1 this gives 61 values. The step must be positive, or the loop does not
    // end.
    for (auto value = first; value <= last + step * 1.0e-6; value += step)
        values.push_back (value);

    return values;
}

// ---------------------------------------------------------------------------
// Latency: where the output of broadband noise lines up with the input, for
// the dry path and for the oversampled saturation path.

int alignedLag (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output, int from)
{
    // Slides the output against the input and keeps the lag with the largest sum of products. Only
    // the left channel is compared, which is enough because measureLatency() sends the same noise
    // to both.
    int best = 0;
    // Starting below zero means a silent output, whose sums are all 0, yields lag 0.
    double bestCorrelation = -1.0;

    // Lags 0 to 63 are tried, so a longer delay cannot be reported.
    for (int lag = 0; lag < 64; ++lag)
    {
        double correlation = 0.0;

        for (int i = from; i + lag < output.getNumSamples(); ++i)
            correlation += static_cast<double> (input.getSample (0, i)) * output.getSample (0, i + lag);

        // The sign counts, so an inverted copy does not match at its true lag. On a tie the
        // smaller lag stays.
        if (correlation > bestCorrelation)
        {
            bestCorrelation = correlation;
            best = lag;
        }
    }

    return best;
}

std::vector<CsvTable> measureLatency (Rig& rig)
{
    juce::AudioBuffer<float> noise (2, samplesFor (0.5));
    // The fixed seed gives the same noise on each run, so results can be compared between runs.
    juce::Random random (22);

    for (int i = 0; i < noise.getNumSamples(); ++i)
    {
        // Maps 0..1 to -0.1..0.1, a peak of -20 dBFS.
        const auto value = 0.1f * (2.0f * random.nextFloat() - 1.0f);
        noise.setSample (0, i, value);
        noise.setSample (1, i, value);
    }

    // After the 20 ms glide from the dry path into the saturation path.
    const auto from = samplesFor (0.1);
    // The uncompensated call is essential here: process() would already have removed the delay
    // that is being measured.
    const auto dry = rig.processUncompensated (stagesOffExcept ({}), noise);
    const auto saturated = rig.processUncompensated (stagesOffExcept ({ "preOn=1", "preMode=2", "drive=1" }), noise);

    // The latency the plug-in reports is the single x value, so the table is one row that sets it
    // beside the two measured lags.
    CsvTable table ("latency", "reported samples", { static_cast<double> (rig.reportedLatency()) });
    table.addColumn ("dry path", { static_cast<double> (alignedLag (noise, dry, from)) });
    table.addColumn ("saturation path", { static_cast<double> (alignedLag (noise, saturated, from)) });
    return { table };
}

// ---------------------------------------------------------------------------
// Tone equaliser: every switched frequency at both ends of the knob, and the
// knob's range at the default frequency, the high-pass switched out.

struct Band
{
    const char* name;
    const char* gainId;
    const char* frequencyId;
    std::vector<double> frequencies; // the switched frequencies, by choice index
    // A position in `frequencies`, not hertz: 4 in the top band means 10000 Hz. It selects the
    // frequency for the gain curves.
    int defaultIndex;
    double lowest, highest;         // the knob's range in dB
};

std::vector<CsvTable> measureEqualiser (Rig& rig)
{
    const std::vector<Band> bands {
        { "top", "top", "topFreq", { 3000, 4000, 5000, 8000, 10000, 12000, 16000, 20000 }, 4, -12, 18 },
        { "clarity", "clarity", "clarityFreq", { 800, 1500, 2000, 3000, 4000, 5000 }, 3, -12, 12 },
        { "body", "body", "bodyFreq", { 20, 30, 60, 100, 120, 200, 400 }, 4, -12, 12 },
    };

    // Snapping to the sweep's bins makes the x values in the table the exact frequencies at which
    // the response is read.
    const auto frequencies = LogSweep::binFrequencies (logFrequencies (20.0, 20000.0, 24));
    std::vector<CsvTable> tables;

    for (const auto& band : bands)
    {
        // Runs one complete sweep per curve. `index` goes to the plug-in as the position of the
        // choice, so the list order in `bands` must match the plug-in's own.
        const auto measureBand = [&] (int index, double gain)
        {
            return sweptResponse (rig, stagesOffExcept ({ "toneOn=1", "hpf=0",
                                                          juce::String (band.frequencyId) + "=" + juce::String (index),
                                                          juce::String (band.gainId) + "=" + juce::String (gain) }),
                                  frequencies);
        };

        CsvTable switched (juce::String ("eq-") + band.name + "-frequencies", "frequency Hz", frequencies);

        // Two curves per frequency, boost first: "3000 Hz +18 dB", then "3000 Hz -12 dB".
        for (size_t index = 0; index < band.frequencies.size(); ++index)
            for (const auto gain : { band.highest, band.lowest })
                switched.addColumn (juce::String (band.frequencies[index], 0) + " Hz " + signedDecibels (gain),
                                    measureBand (static_cast<int> (index), gain));

        CsvTable gains (juce::String ("eq-") + band.name + "-gains", "frequency Hz", frequencies);

        // For the top band this gives -12, -6, 6, 12 and 18 dB. Multiples of 6 are exact in
        // floating point, so the comparison with 0.0 reliably skips the middle position and the
        // last value is not lost.
        for (auto gain = band.lowest; gain <= band.highest; gain += 6.0)
            if (gain != 0.0)
                gains.addColumn (juce::String (band.frequencies[(size_t) band.defaultIndex], 0) + " Hz " + signedDecibels (gain),
                                 measureBand (band.defaultIndex, gain));

        tables.push_back (switched);
        tables.push_back (gains);
    }

    return tables;
}

// Unlike the equaliser bands, this parameter is assigned the number of hertz itself rather than a
// choice index.
std::vector<CsvTable> measureHighPass (Rig& rig)
{
    // Starting at 10 Hz, an octave below the lowest cutoff of 20 Hz, shows part of its slope, and
    // is still inside the sweep, which begins at 5 Hz.
    const auto frequencies = LogSweep::binFrequencies (logFrequencies (10.0, 2000.0, 24));
    CsvTable table ("hpf", "frequency Hz", frequencies);

    for (const auto setting : { 0, 20, 40, 70, 100, 150, 200, 300 })
        table.addColumn (juce::String (setting) + " Hz",
                         sweptResponse (rig, stagesOffExcept ({ "toneOn=1", "hpf=" + juce::String (setting) }), frequencies));

    return { table };
}

// ---------------------------------------------------------------------------
// Compressor: a square wave, whose magnitude is its level at every sample,
// so peak and power detectors both read exactly the level that is set.

const std::vector<std::pair<const char*, int>> compressorModels { { "FET", 0 }, { "Opto", 1 }, { "Series", 2 } };

// Makeup is pinned to 0 so that curves for different amounts can be compared without an added
// output gain.
Setup compressorSetup (int model, double amount)
{
    return stagesOffExcept ({ "compOn=1", "compMode=" + juce::String (model), "comp=" + juce::String (amount), "makeup=0" });
}

std::vector<CsvTable> measureCompressorStatic (Rig& rig)
{
    // Rising steps, so that every step settles with the attack times.
    const auto levels = range (-60.0, 0.0, 1.0);
    // Each level is held for 250 ms and read over the last 50 ms, which leaves 200 ms for
    // settling.
    const auto preRoll = samplesFor (0.5), step = samplesFor (0.25), window = samplesFor (0.05);

    // All 61 levels share one buffer of 15.75 s, so a curve costs one run, and the compressor
    // enters a step in the state the previous one left.
    juce::AudioBuffer<float> input (2, preRoll + step * static_cast<int> (levels.size()));
    appendSquare (input, 0, preRoll, levels.front());

    // appendSquare() derives its sign from the absolute sample index, so neighbouring steps join
    // without a break in the wave.
    for (size_t i = 0; i < levels.size(); ++i)
        appendSquare (input, preRoll + step * static_cast<int> (i), step, levels[i]);

    CsvTable table ("comp-static", "input dBFS", levels);

    for (const auto& [modelName, model] : compressorModels)
        for (const auto amount : { 25.0, 50.0, 75.0, 100.0 })
        {
            const auto output = rig.process (compressorSetup (model, amount), input);
            std::vector<double> outputLevels;

            // The RMS of a square wave equals its amplitude, so the result compares directly with
            // the input level: 0.1 reads -20 dB. A sine of that peak would read 3 dB less.
            for (size_t i = 0; i < levels.size(); ++i)
                outputLevels.push_back (decibelsOf (output.getRMSLevel (0, preRoll + step * static_cast<int> (i + 1) - window, window)));

            table.addColumn (juce::String (modelName) + " " + percent (amount), outputLevels);
        }

    return { table };
}

std::vector<CsvTable> measureCompressorTiming (Rig& rig)
{
    // -40 dBFS, a step up to -10 dBFS at 0 ms, back down at 1000 ms.
    const auto before = samplesFor (0.5), loud = samplesFor (1.0), after = samplesFor (3.0);
    // One point per 12 samples is 0.25 ms at 48 kHz. The 100 ms before the step show the resting
    // gain.
    const auto shownBefore = samplesFor (0.1), every = 12;

    juce::AudioBuffer<float> input (2, before + loud + after);
    appendSquare (input, 0, before, -40.0);
    appendSquare (input, before, loud, -10.0);
    appendSquare (input, before + loud, after, -40.0);

    std::vector<double> times;

    // Time zero is the first loud sample, so the axis starts at -4800 samples, or -100 ms.
    for (int i = before - shownBefore; i < input.getNumSamples(); i += every)
        times.push_back ((i - before) * 1000.0 / sampleRate);

    CsvTable table ("comp-timing", "time ms", times);

    for (const auto& [modelName, model] : compressorModels)
    {
        const auto output = rig.process (compressorSetup (model, 50.0), input);
        std::vector<double> gains;

        // The indices must be the same as in the loop that filled `times`, or the columns would
        // not match. Dividing sample by sample works because process() has removed the latency and
        // the square wave is nowhere zero.
        for (int i = before - shownBefore; i < input.getNumSamples(); i += every)
            gains.push_back (decibelsOf (std::abs (output.getSample (0, i)) / std::abs (input.getSample (0, i))));

        table.addColumn (modelName, gains);
    }

    return { table };
}

// ---------------------------------------------------------------------------
// De-esser: steady tones from 1 kHz up at -20 dBFS; the gain at each tone,
// and with the listen switch on, the level of what was taken away.

std::vector<CsvTable> measureDeEsser (Rig& rig)
{
    // Stepped tones can have any frequency, so no snapping to sweep bins is needed. The range
    // gives 53 tones, 11.1 s of signal per curve with the timing below.
    const auto frequencies = logFrequencies (1000.0, 20000.0, 12);
    const auto steps = frequencySteps (frequencies, -20.0);
    const SteppedTiming timing { 0.5, 0.2, 0.05 };
    const std::vector<std::pair<const char*, int>> modes { { "split", 0 }, { "broadband", 1 } };

    std::vector<CsvTable> tables;

    for (const auto& [modeName, mode] : modes)
    {
        CsvTable table (juce::String ("deesser-") + modeName, "frequency Hz", frequencies);

        // Each amount is a separate run over the same steps, so one curve's detector state does
        // not reach the next.
        for (const auto amount : { 25.0, 50.0, 75.0, 100.0 })
            table.addColumn (percent (amount),
                             steppedGains (rig, stagesOffExcept ({ "dsOn=1", "dsMode=" + juce::String (mode), "ds=" + juce::String (amount) }),
                                           steps, timing));

        tables.push_back (table);
    }

    CsvTable listen ("deesser-listen", "frequency Hz", frequencies);

    // steppedGains() subtracts the tone's level here too, so the values are relative to the input:
    // a removed part of -30 dBFS from the -20 dBFS tone is written as -10.
    for (const auto& [modeName, mode] : modes)
        for (const auto amount : { 35.0, 100.0 })
            listen.addColumn (juce::String (mode == 0 ? "Split band " : "Broadband ") + percent (amount),
                              steppedGains (rig, stagesOffExcept ({ "dsOn=1", "dsListen=1", "dsMode=" + juce::String (mode),
                                                                    "ds=" + juce::String (amount) }),
                                            steps, timing));

    tables.push_back (listen);
    return tables;
}

// ---------------------------------------------------------------------------
// Air band: the gain of a 16 kHz tone as its level rises, and the shelf's
// shape at a few levels. The detector reads a sine's power, 3 dB under its peak.

const std::vector<std::pair<const char*, int>> airCharacters { { "Open", 0 }, { "Silk", 1 } };

Setup airSetup (int character, double amount)
{
    return stagesOffExcept ({ "airOn=1", "airMode=" + juce::String (character), "air=" + juce::String (amount) });
}

std::vector<CsvTable> measureAir (Rig& rig)
{
    // 36 levels in rising order. Each is held for 0.4 s, of which the first 350 ms are for
    // settling.
    const auto levels = range (-70.0, 0.0, 2.0);
    std::vector<Step> levelSteps;

    for (const auto level : levels)
        levelSteps.push_back ({ 16000.0, level });

    CsvTable byLevel ("air-level", "input dBFS", levels);

    for (const auto& [characterName, character] : airCharacters)
        for (const auto amount : { 100.0, 300.0 })
            byLevel.addColumn (juce::String (characterName) + " " + percent (amount),
                               steppedGains (rig, airSetup (character, amount), levelSteps, { 0.5, 0.4, 0.05 }));

    // The braces copy `byLevel`, so its columns have to be complete before this line.
    std::vector<CsvTable> tables { byLevel };
    const auto frequencies = logFrequencies (200.0, 20000.0, 12);

    for (const auto& [characterName, character] : airCharacters)
    {
        CsvTable shape ("air-response-" + juce::String (characterName).toLowerCase(), "frequency Hz", frequencies);

        // The shape depends on level, so each curve keeps one level across all 81 tones. The steps
        // are shorter than in the level curves, with 60 ms to settle and 40 ms to fit.
        for (const auto level : { -50.0, -35.0, -25.0, -15.0 })
            shape.addColumn (juce::String (level, 0) + " dBFS",
                             steppedGains (rig, airSetup (character, 100.0), frequencySteps (frequencies, level), { 0.5, 0.1, 0.04 }));

        tables.push_back (shape);
    }

    return tables;
}

// ---------------------------------------------------------------------------
// Preamp and tape: each alone at three drives.

struct Saturation
{
    juce::String name;
    Setup setup;
};

// Returns twelve settings: three preamp characters and the tape, each at three amounts. The names
// become the column headings in all three saturation tables, which therefore list the same curves
// in the same order.
std::vector<Saturation> saturations()
{
    std::vector<Saturation> list;
    const std::vector<std::pair<const char*, int>> characters { { "Warm", 0 }, { "Bite", 1 }, { "Clean", 2 } };

    for (const auto& [characterName, character] : characters)
        for (const auto drive : { 25.0, 50.0, 100.0 })
            list.push_back ({ juce::String (characterName) + " " + percent (drive),
                              stagesOffExcept ({ "preOn=1", "preMode=" + juce::String (character), "drive=" + juce::String (drive) }) });

    for (const auto amount : { 25.0, 50.0, 100.0 })
        list.push_back ({ "Tape " + percent (amount), stagesOffExcept ({ "tapeOn=1", "tape=" + juce::String (amount) }) });

    return list;
}

std::vector<CsvTable> measureSaturation (Rig& rig)
{
    // Transfer: one period of a full-scale 50 Hz sine, output against input.
    const auto period = samplesFor (1.0 / 50.0), settle = samplesFor (0.3);
    // At 48 kHz a period is 960 samples and the settling time 14400, exactly 15 periods, so the
    // recorded period starts at the same phase as the tone.
    juce::AudioBuffer<float> slow (2, settle + period);
    QuadratureTone().append (slow, 0, slow.getNumSamples(), 50.0, 0.0);

    std::vector<double> inputSamples;

    // The x values are the samples actually sent, in time order. They rise and fall through the
    // cycle, so a stage whose output depends on direction draws a loop.
    for (int i = settle; i < settle + period; ++i)
        inputSamples.push_back (slow.getSample (0, i));

    // Harmonics: 1 kHz at -6 dBFS, a window of exactly 100 periods.
    const auto window = samplesFor (0.1);
    // The window is 4800 samples, and harmonics 1 to 15 all complete whole periods in it. That
    // keeps one harmonic from leaking into the fit of another.
    juce::AudioBuffer<float> sine (2, settle + window);
    QuadratureTone().append (sine, 0, sine.getNumSamples(), 1000.0, -6.0);

    std::vector<double> harmonicNumbers;

    for (int harmonic = 1; harmonic <= 15; ++harmonic)
        harmonicNumbers.push_back (harmonic);

    // THD+N: 1 kHz stepped up in level.
    const auto levels = range (-40.0, 0.0, 2.0);
    std::vector<Step> levelSteps;

    for (const auto level : levels)
        levelSteps.push_back ({ 1000.0, level });

    CsvTable transfer ("saturation-transfer", "input", inputSamples);
    CsvTable harmonics ("saturation-harmonics", "harmonic", harmonicNumbers);
    CsvTable distortion ("saturation-thdn", "input dBFS", levels);

    // Three runs per setting, one for each table, and each starts from a freshly prepared plug-in.
    for (const auto& saturation : saturations())
    {
        const auto shaped = rig.process (saturation.setup, slow);
        std::vector<double> outputSamples;

        for (int i = settle; i < settle + period; ++i)
            outputSamples.push_back (shaped.getSample (0, i));

        transfer.addColumn (saturation.name, outputSamples);
        // The levels are absolute, not relative to the fundamental, which is the first row.
        harmonics.addColumn (saturation.name, harmonicLevels (rig.process (saturation.setup, sine), settle, window, 1000.0, 15));

        std::vector<double> thdn;

        // The residual is what remains after the fitted tone and the constant offset are removed,
        // so it holds harmonics and noise together. A ratio of 0.01 is written as -40 dB.
        for (const auto& fit : steppedTones (rig, saturation.setup, levelSteps, { 0.3, 0.1, 0.05 }))
            thdn.push_back (decibelsOf (fit.residualRms / fit.totalRms));

        distortion.addColumn (saturation.name, thdn);
    }

    return { transfer, harmonics, distortion };
}

// ---------------------------------------------------------------------------
// The whole strip: each factory program, stepped tones at a quiet and a loud level.

std::vector<CsvTable> measureStrip (Rig& rig)
{
    const auto frequencies = logFrequencies (20.0, 20000.0, 6);
    // These names only label columns. The program is selected by its position here, so the order
    // must match the plug-in's program list.
    const std::vector<const char*> programs { "Warm Lead", "Clean Detail", "Forward Lead", "Crush / Stress" };
    CsvTable table ("strip", "frequency Hz", frequencies);

    // The empty assignment list leaves each program as stored. With the whole chain running, the
    // pre-roll and steps are longer: 1.5 s first, then 0.3 s per tone with the last 0.1 s read.
    for (int program = 0; program < static_cast<int> (programs.size()); ++program)
        for (const auto level : { -40.0, -10.0 })
            table.addColumn (juce::String (programs[(size_t) program]) + " " + juce::String (level, 0) + " dBFS",
                             steppedGains (rig, { program, {} }, frequencySteps (frequencies, level), { 1.5, 0.3, 0.1 }));

    return { table };
}
} // namespace

const std::vector<Curves>& allCurves()
{
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference.
    static const std::vector<Curves> curves {
        { "latency", "where the output lines up with the input, dry and saturation path", measureLatency },
        { "eq", "tone equaliser bands at every switched frequency and across the knob's range", measureEqualiser },
        { "hpf", "high-pass at its settings", measureHighPass },
        { "comp-static", "compressor static curves per model and amount", measureCompressorStatic },
        { "comp-timing", "compressor gain over time for a level step up and down", measureCompressorTiming },
        { "deesser", "de-esser gain against frequency, and what the listen switch lets through", measureDeEsser },
        { "air", "air band gain against level, and its shelf at several levels", measureAir },
        { "saturation", "preamp and tape transfer curves, harmonics and THD+N", measureSaturation },
        { "strip", "each factory program's response at a quiet and a loud level", measureStrip },
    };
    return curves;
}
} // namespace measure
