/*
 * Builds a repeatable voice-like signal and runs it through a freshly prepared engine in
 * fixed-size blocks, with the settings chosen anew for each block. The scenario list is built
 * once, and a scenario pairs a name with a function from position to Frame. render() fills its
 * channels from input(), asks that function for a frame at each block start and lets the engine
 * overwrite the block in place. It also notes whether the preamp or tape was active, which decides
 * how strictly the result is compared. Any change to the signal or to a scenario's numbers changes
 * the output, so existing recordings stop matching.
 */
#include "GoldenScenarios.h"

#include "engine/EngineHarness.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

namespace golden
{
namespace
{
constexpr double twoPi = 6.283185307179586476925;

// xorshift32: the same numbers on every platform and library.
struct Noise
{
    // Must start non-zero: shifts and xors of zero give zero, so the sequence would never leave
    // it.
    std::uint32_t state;

    float next() noexcept // uniform in [-1, 1)
    {
        // The three shifts and their order define the sequence; another order gives different
        // noise and so a different input signal.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The top 24 bits divided by 2^23 span 0 up to just below 2, so the result runs from -1 to
        // 1 - 2^-23. Each such value fits a float exactly, so the final cast does not round.
        return (float) ((double) (state >> 8) / 8388608.0 - 1.0);
    }
};

// Raised-cosine gate: 1 inside [begin, end] seconds, 5 ms edges.
double burst (double t, double begin, double end)
{
    constexpr double edge = 0.005;
    if (t < begin - edge || t > end + edge)
        return 0.0;
    // Rising half cosine: at begin - edge the angle is 0 and the gain 0, at begin it is pi and the
    // gain 1. The falling side mirrors this from end to end + edge, so the gate has no jumps.
    if (t < begin)
        return 0.5 - 0.5 * std::cos (twoPi * 0.5 * (t - begin + edge) / edge);
    if (t > end)
        return 0.5 + 0.5 * std::cos (twoPi * 0.5 * (t - end) / edge);
    return 1.0;
}

// A sung vowel on a sawtooth with vibrato and spectral tilt, two syllables
// loud enough to compress and saturate, sibilant bursts between and after
// them, and a little mains hum for the high-pass.
std::vector<float> voiceChannel (double rate, int length, int variant)
{
    std::vector<float> x ((size_t) length);
    // Seed, pitch, vibrato phase and the first sibilant's start all depend on the variant, so the
    // two stereo channels differ while channel 0 is the same signal in mono and stereo.
    Noise noise { variant == 0 ? 0x9e3779b9u : 0x7f4a7c15u };
    const double pitch = variant == 0 ? 165.0 : 182.0;
    double phase = 0.0, tilt = 0.0;
    float previousNoise = 0.0f;

    for (int i = 0; i < length; ++i)
    {
        const double t = i / rate;
        const double f = pitch * (1.0 + 0.025 * std::sin (twoPi * 5.5 * t + variant));
        phase += f / rate;
        // Keeps the phase in [0, 1), so 2 * phase - 1 is a sawtooth between -1 and 1.
        phase -= std::floor (phase);
        // One-pole low-pass over the sawtooth. Its coefficient is per sample, so the corner
        // frequency moves with the sample rate and the vowel is not the same waveform at each
        // rate.
        tilt += 0.35 * ((2.0 * phase - 1.0) - tilt);

        // The squared sine has a period of 125 ms, giving peaks of 0.86 at 62.5 ms and 187.5 ms
        // and a floor of 0.06 at 0, 125 and 250 ms: two syllables in a quarter-second render.
        const double syllables = 0.06 + 0.8 * std::pow (std::sin (twoPi * 0.5 * t / 0.125), 2.0);
        // Drawn for every sample, even while the sibilance gate is closed, so moving a burst
        // leaves the noise values at all other samples as they were.
        const float white = noise.next();
        const double hiss = 0.45 * (white - previousNoise) * 0.5; // first difference: mostly above 5 kHz
        previousNoise = white;

        const double sibilance = burst (t, 0.055 + 0.01 * variant, 0.085) + 0.7 * burst (t, 0.17, 0.2);
        x[(size_t) i] = (float) (syllables * tilt + sibilance * hiss + 0.04 * std::sin (twoPi * 50.0 * t));
    }
    return x;
}

voice::Settings defaults() { return {}; }


// Changes only preamp fields and the input trim on top of allStagesOff(). With preOn set and a
// drive above zero, render() marks the result as saturating, so these scenarios get the wider
// tolerance.
voice::Settings preamp (float character)
{
    auto s = allStagesOff();
    s.preOn = true;
    s.preMode = character;
    s.drive = 90.0f;
    s.input = 6.0f;
    return s;
}

// Leaves preOn and drive untouched, so a compressor scenario isolates the dynamics; the three
// models share the same amounts and differ only in compMode.
voice::Settings compressor (float model)
{
    auto s = allStagesOff();
    s.compOn = true;
    s.compMode = model;
    s.comp = 95.0f;
    s.makeup = 9.0f;
    return s;
}

// Takes the frequencies in Hz, not as selector indices; callers look them up in the tables below,
// so that bodyHz[6] passes 400.
voice::Settings tone (float hpf, float body, float bodyHz, float clarity, float clarityHz, float top, float topHz)
{
    auto s = allStagesOff();
    s.toneOn = true;
    s.hpf = hpf;
    s.body = body;
    s.bodyFreq = bodyHz;
    s.clarity = clarity;
    s.clarityFreq = clarityHz;
    s.top = top;
    s.topFreq = topHz;
    return s;
}

// Listening is switched on here; a scenario that needs it off clears dsListen on the returned
// copy.
voice::Settings deEsser (float mode, float hz)
{
    auto s = allStagesOff();
    s.dsOn = true;
    s.dsMode = mode;
    s.ds = 100.0f;
    s.dsFreq = hz;
    s.dsListen = true;
    return s;
}

voice::Settings air (float character)
{
    auto s = allStagesOff();
    s.airOn = true;
    s.airMode = character;
    s.air = 300.0f;
    return s;
}

// The values the processor's selectors produce, index for index.
constexpr float bodyHz[] { 20, 30, 60, 100, 120, 200, 400 };
constexpr float clarityHz[] { 800, 1500, 2000, 3000, 4000, 5000 };
constexpr float topHz[] { 3000, 4000, 5000, 8000, 10000, 12000, 16000, 20000 };

float lerp (float a, float b, double p) { return a + (float) p * (b - a); }

// The settings are captured by value and the position is ignored, so every block sees the same
// frame.
Scenario steady (std::string name, voice::Settings s, bool hostBypass = false)
{
    return { std::move (name), [s, hostBypass] (double) { return Frame { s, hostBypass }; } };
}

// First half with one record, the second with another: the glides between them.
Scenario switched (std::string name, Frame first, Frame second)
{
    // The change lands on the first block that starts at or after the middle. At 44100 Hz, with
    // 11025 samples, that is sample 5568 for blocks of 64 but 8192 for blocks of 4096, so outputs
    // may differ between block sizes.
    return { std::move (name), [first, second] (double p) { return p < 0.5 ? first : second; } };
}

// Reads the settings back after selecting each program, so the scenarios follow the processor's
// own programs. Index i here must match the order of programNames in makeScenarios().
std::array<voice::Settings, 4> factoryPrograms()
{
    VoiceProcessor processor;
    std::array<voice::Settings, 4> result;
    for (int i = 0; i < (int) result.size(); ++i)
    {
        processor.setCurrentProgram (i);
        result[(size_t) i] = processor.settings();
    }
    return result;
}

std::vector<Scenario> makeScenarios()
{
    auto bypassed = defaults();
    bypassed.bypass = true;

    auto trims = defaults();
    trims.input = 9.0f;
    trims.output = -7.5f;
    trims.mix = 50.0f;

    auto tape = allStagesOff();
    tape.tapeOn = true;
    tape.tape = 100.0f;
    tape.input = 6.0f;

    std::vector<Scenario> list {
        steady ("defaults", defaults()),
        steady ("all_stages_off", allStagesOff()),
        steady ("preamp_warm", preamp (0.0f)),
        steady ("preamp_bite", preamp (1.0f)),
        steady ("preamp_clean", preamp (2.0f)),
        steady ("tape_high", tape),
        steady ("compressor_fet", compressor (0.0f)),
        steady ("compressor_opto", compressor (1.0f)),
        steady ("compressor_series", compressor (2.0f)),
        steady ("tone_boosts_low_selectors", tone (150.0f, 12.0f, bodyHz[6], 12.0f, clarityHz[0], 18.0f, topHz[0])),
        steady ("tone_cuts_high_selectors", tone (0.0f, -12.0f, bodyHz[1], -12.0f, clarityHz[5], -12.0f, topHz[7])),
        steady ("tone_mixed", tone (300.0f, 12.0f, bodyHz[3], -12.0f, clarityHz[2], 18.0f, topHz[6])),
        steady ("deesser_split_listen", deEsser (0.0f, 4000.0f)),
        steady ("deesser_broadband_listen", deEsser (1.0f, 7000.0f)),
        steady ("air_open", air (0.0f)),
        steady ("air_silk", air (1.0f)),
        steady ("trims_and_half_mix", trims),
        steady ("bypass", bypassed),
        steady ("host_bypass", defaults(), true),

        switched ("switch_preamp_warm_to_clean", { preamp (0.0f) }, { preamp (2.0f) }),
        switched ("switch_compressor_fet_to_series", { compressor (0.0f) }, { compressor (2.0f) }),
        switched ("switch_deesser_split_to_broadband", { deEsser (0.0f, 5500.0f) }, { deEsser (1.0f, 5500.0f) }),
        switched ("switch_deesser_frequency_and_listen", { deEsser (0.0f, 3500.0f) }, { [] { auto s = deEsser (0.0f, 9000.0f); s.dsListen = false; return s; }() }),
        switched ("switch_air_open_to_silk", { air (0.0f) }, { air (1.0f) }),
        switched ("switch_stages_off", { defaults() }, { allStagesOff() }),
        switched ("switch_stages_on", { allStagesOff() }, { defaults() }),
        switched ("switch_bypass_on", { defaults() }, { bypassed }),
        switched ("switch_bypass_off", { bypassed }, { defaults() }),
        switched ("switch_host_bypass_off", { defaults(), true }, { defaults(), false }),
    };

    // Automation: a new record every block. Without saturation first, so the
    // dynamics and filter glides are held to the tight tolerance.
    list.push_back ({ "sweep_without_saturation", [] (double p) {
        // With both stages off in every block, render() never marks this sweep as saturating,
        // which is what earns it the tight tolerance.
        auto s = defaults();
        s.preOn = s.tapeOn = false;
        s.comp = lerp (0.0f, 100.0f, p);
        s.makeup = lerp (12.0f, 0.0f, p);
        // Truncation steps through 0, 1 and 2 at each third of the render.
        s.compMode = (float) (int) (3.0 * p);
        s.hpf = lerp (0.0f, 300.0f, p);
        s.body = lerp (-12.0f, 12.0f, p);
        // The factor equals the table's length. Since p is below 1 the index stops at 6 here, and
        // the same holds for 6 and 8 below; adding a table entry means raising its factor, or the
        // new entry is never reached.
        s.bodyFreq = bodyHz[(int) (7.0 * p)];
        s.clarity = lerp (12.0f, -12.0f, p);
        s.clarityFreq = clarityHz[(int) (6.0 * p)];
        s.top = lerp (-12.0f, 18.0f, p);
        s.topFreq = topHz[(int) (8.0 * p)];
        s.ds = lerp (100.0f, 0.0f, p);
        s.dsFreq = lerp (3500.0f, 9000.0f, p);
        s.dsMode = p < 0.5 ? 0.0f : 1.0f;
        s.air = lerp (0.0f, 300.0f, p);
        s.airMode = p < 0.6 ? 1.0f : 0.0f;
        s.input = lerp (-18.0f, 18.0f, p);
        s.output = lerp (12.0f, -24.0f, p);
        s.mix = lerp (100.0f, 20.0f, p);
        return Frame { s };
    } });

    list.push_back ({ "sweep_saturation", [] (double p) {
        auto s = defaults();
        s.drive = lerp (0.0f, 100.0f, p);
        s.tape = lerp (100.0f, 0.0f, p);
        s.preMode = (float) (int) (3.0 * p);
        // Runs 2, 1, 0 while preMode runs 0, 1, 2, so the pairs of modes differ from third to
        // third.
        s.compMode = (float) (2 - (int) (3.0 * p));
        s.comp = lerp (20.0f, 90.0f, p);
        s.input = lerp (0.0f, 12.0f, p);
        return Frame { s };
    } });

    // Everything working hard while NaN and infinities arrive.
    auto hard = defaults();
    hard.drive = hard.tape = 100.0f;
    hard.comp = 100.0f;
    hard.air = 300.0f;
    hard.top = 18.0f;
    auto nonFinite = steady ("non_finite_input", hard);
    nonFinite.nonFiniteInput = true;
    list.push_back (nonFinite);

    // Read from the processor when first rendered: it needs the message system running.
    const char* programNames[] { "program_warm_lead", "program_clean_detail", "program_forward_lead", "program_crush_stress" };
    for (size_t i = 0; i < std::size (programNames); ++i)
        list.push_back ({ programNames[i], [i] (double) {
            // One static shared by all four scenarios, since they come from the same lambda: the
            // first to be rendered creates the processor, the others reuse its result. The list
            // itself is built earlier, when the tests are registered.
            static const auto programs = factoryPrograms();
            return Frame { programs[i] };
        } });

    return list;
}
} // namespace

const std::vector<Scenario>& scenarios()
{
    // Built on first use and kept for the life of the program, so references and indices into it
    // stay valid.
    static const auto list = makeScenarios();
    return list;
}

// A quarter of a second: 11025, 12000 and 24000 samples at the three rates.
int renderLength (double rate) { return (int) std::lround (renderSeconds * rate); }

std::vector<std::vector<float>> input (double rate, int channels, bool nonFinite)
{
    const int length = renderLength (rate);
    std::vector<std::vector<float>> x;
    for (int c = 0; c < channels; ++c)
        x.push_back (voiceChannel (rate, length, c));

    if (nonFinite)
    {
        constexpr float nan = std::numeric_limits<float>::quiet_NaN();
        constexpr float inf = std::numeric_limits<float>::infinity();
        // The second entry hits channel 0 alone, so in stereo one channel stays finite there. The
        // entry at 0.1 + 1 / rate lands right after the one at 0.1: samples 4410 and 4411 at 44100
        // Hz. Each time must stay below renderSeconds, as the index is not checked.
        const struct { double at; float value; bool bothChannels; } bad[] {
            { 0.04, nan, true },
            { 0.06, inf, false },
            { 0.1, -inf, true },
            { 0.1 + 1.0 / rate, std::numeric_limits<float>::signaling_NaN(), true }, // a run of two
            { 0.18, inf, true },
        };
        for (const auto& b : bad)
            for (int c = 0; c < (b.bothChannels ? channels : 1); ++c)
                x[(size_t) c][(size_t) std::lround (b.at * rate)] = b.value;
    }
    return x;
}

Render render (const Scenario& scenario, double rate, int channels, int blockSize)
{
    Render result;
    result.channels = input (rate, channels, scenario.nonFiniteInput);

    voice::Engine engine;
    engine.prepare (rate, blockSize);

    const int length = (int) result.channels[0].size();
    for (int start = 0; start < length; start += blockSize)
    {
        // The last block may be shorter, never longer than the size given to prepare(): 11025
        // samples in blocks of 4096 end with one of 2833.
        const int n = std::min (blockSize, length - start);
        const auto frame = scenario.frameAt ((double) start / length);
        const auto& s = frame.settings;
        // Latches once any block qualifies. Only the settings count, so a bypassed record with an
        // active preamp or tape is still marked as saturating.
        result.saturating = result.saturating || (s.preOn && s.drive > 0.0f) || (s.tapeOn && s.tape > 0.0f);

        // Two slots, so a render has at most two channels. The buffer refers to these pointers
        // without owning the data, which is how the engine's output ends up in result.channels.
        float* pointers[2] {};
        for (int c = 0; c < channels; ++c)
            pointers[c] = result.channels[(size_t) c].data() + start;
        juce::AudioBuffer<float> buffer (pointers, channels, n);
        engine.process (buffer, s, frame.hostBypass);
    }
    return result;
}
} // namespace golden
