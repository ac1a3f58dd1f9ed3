#include "ToneEqualiser.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace voice
{
namespace
{
constexpr double twoPi = 6.283185307179586476925;

struct Angle
{
    double cs, sn;
};

// Frequencies are kept between 5 Hz and 0.42 fs so no section approaches Nyquist.
Angle angleOf (double frequency, double sampleRate, double lowest)
{
    const double f = std::clamp (frequency, lowest, 0.42 * sampleRate);
    const double w = twoPi * f / sampleRate;
    return { std::cos (w), std::sin (w) };
}

Biquad normalised (double b0, double b1, double b2, double a0, double a1, double a2)
{
    Biquad q;
    q.b0 = b0 / a0;
    q.b1 = b1 / a0;
    q.b2 = b2 / a0;
    q.a1 = a1 / a0;
    q.a2 = a2 / a0;
    return q;
}

Biquad highPassSection (double frequency, double sampleRate)
{
    const auto [cs, sn] = angleOf (frequency, sampleRate, 10.0);
    const double alpha = sn / 1.414;
    return normalised ((1.0 + cs) / 2.0, -(1.0 + cs), (1.0 + cs) / 2.0, 1.0 + alpha, -2.0 * cs, 1.0 - alpha);
}

Biquad lowShelfSection (double frequency, double db, double sampleRate)
{
    const auto [cs, sn] = angleOf (frequency, sampleRate, 5.0);
    const double A = std::pow (10.0, db / 40.0);
    const double alpha = sn / 1.414;
    const double r = 2.0 * std::sqrt (A) * alpha;
    return normalised (A * ((A + 1.0) - (A - 1.0) * cs + r),
                       2.0 * A * ((A - 1.0) - (A + 1.0) * cs),
                       A * ((A + 1.0) - (A - 1.0) * cs - r),
                       (A + 1.0) + (A - 1.0) * cs + r,
                       -2.0 * ((A - 1.0) + (A + 1.0) * cs),
                       (A + 1.0) + (A - 1.0) * cs - r);
}

Biquad highShelfSection (double frequency, double db, double sampleRate)
{
    const auto [cs, sn] = angleOf (frequency, sampleRate, 5.0);
    const double A = std::pow (10.0, db / 40.0);
    const double alpha = sn / 1.414;
    const double r = 2.0 * std::sqrt (A) * alpha;
    return normalised (A * ((A + 1.0) + (A - 1.0) * cs + r),
                       -2.0 * A * ((A - 1.0) + (A + 1.0) * cs),
                       A * ((A + 1.0) + (A - 1.0) * cs - r),
                       (A + 1.0) - (A - 1.0) * cs + r,
                       2.0 * ((A - 1.0) - (A + 1.0) * cs),
                       (A + 1.0) - (A - 1.0) * cs - r);
}

Biquad peakingSection (double frequency, double db, double qDivisor, double sampleRate)
{
    const auto [cs, sn] = angleOf (frequency, sampleRate, 5.0);
    const double A = std::pow (10.0, db / 40.0);
    const double alpha = sn / qDivisor;
    return normalised (1.0 + alpha * A, -2.0 * cs, 1.0 - alpha * A, 1.0 + alpha / A, -2.0 * cs, 1.0 - alpha / A);
}

} // namespace

void ToneEqualiser::reset() noexcept
{
    for (auto& s : states)
        s = {};

    gains = { 70.0f, 1.0f, 1.0f, 1.5f };
    frequencies = { 5500.0f, 120.0f, 3000.0f, 10000.0f };
}

void ToneEqualiser::updateChunk (const Settings& settings, int n, double sampleRate) noexcept
{
    // A 20 ms one-pole per chunk, so the glide speed does not depend on the chunk length.
    const float k = (float) (1.0 - std::exp (-(double) n / (0.02 * sampleRate)));

    gains.highPassHz += k * (settings.hpf - gains.highPassHz);
    gains.bodyDb += k * (settings.body - gains.bodyDb);
    gains.clarityDb += k * (settings.clarity - gains.clarityDb);
    gains.topDb += k * (settings.top - gains.topDb);

    frequencies.sibilanceHz += k * (settings.dsFreq - frequencies.sibilanceHz);
    frequencies.bodyHz += k * (settings.bodyFreq - frequencies.bodyHz);
    frequencies.clarityHz += k * (settings.clarityFreq - frequencies.clarityHz);
    frequencies.topHz += k * (settings.topFreq - frequencies.topHz);

    const Biquad designed[] {
        highPassSection (gains.highPassHz, sampleRate),
        lowShelfSection (frequencies.bodyHz, gains.bodyDb, sampleRate),
        peakingSection (250.0, -gains.clarityDb, 1.5, sampleRate),
        peakingSection (frequencies.clarityHz, 0.65 * gains.clarityDb, 1.4, sampleRate),
        highShelfSection (frequencies.topHz, gains.topDb, sampleRate),
    };

    std::copy (std::begin (designed), std::end (designed), coefficients);
}

void ToneEqualiser::process (float* left, float* right, const float* gain, const float* tone, int n) noexcept
{
    // A section at 0 dB has b1 = a1, b2 = a2 and b0 = 1: from zero states it
    // gives back its input exactly and its states stay zero, so it can be
    // left out. One that has glided to 0 dB keeps only rounding residue in
    // its states, about 1e-16 of the signal; below 1e-15 that residue is
    // dropped, which changes no output by more than that.
    const auto largest = [] (const State& z)
    {
        return std::max ({ std::abs (z.z1[0]), std::abs (z.z1[1]), std::abs (z.z2[0]), std::abs (z.z2[1]) });
    };
    bool active[numSections];
    for (int k = bodyShelf; k < numSections; ++k)
    {
        const auto& q = coefficients[k];
        const bool passesThrough = q.b0 == 1.0 && q.b1 == q.a1 && q.b2 == q.a2 && largest (states[k]) < 1.0e-15;
        if (passesThrough)
            states[k] = {};
        active[k] = ! passesThrough;
    }
    active[highPass] = gains.highPassHz > 0.5f;

    run (left, right, gain, tone, n, active);
}

void ToneEqualiser::run (float* left, float* right, const float* gain, const float* tone, int n, const bool (&active)[numSections]) noexcept
{
    using Floats = float __attribute__ ((vector_size (8)));
    struct Taps { DoublePair b0, b1, b2, a1, a2; };

    // Locals, so that the compiler keeps them in registers across the stores.
    Taps c[numSections];
    State s[numSections];
    for (int k = 0; k < numSections; ++k)
    {
        const auto& q = coefficients[k];
        c[k] = { DoublePair { q.b0, q.b0 }, DoublePair { q.b1, q.b1 }, DoublePair { q.b2, q.b2 }, DoublePair { q.a1, q.a1 }, DoublePair { q.a2, q.a2 } };
        s[k] = states[k];
    }

    // Each section's output is rounded to float before the next, as the
    // chain has always done.
    const auto section = [&] (int k, Floats x)
    {
        const DoublePair in = __builtin_convertvector (x, DoublePair);
        const DoublePair out = c[k].b0 * in + s[k].z1;
        s[k].z1 = c[k].b1 * in - c[k].a1 * out + s[k].z2;
        s[k].z2 = c[k].b2 * in - c[k].a2 * out;
        return __builtin_convertvector (out, Floats);
    };

    const float* inRight = right != nullptr ? right : left;
    for (int i = 0; i < n; ++i)
    {
        const Floats x { left[i] * gain[i], inRight[i] * gain[i] };
        Floats y = x;
        for (int k = 0; k < numSections; ++k)
            if (active[k])
                y = section (k, y);

        const Floats t { tone[i], tone[i] };
        const Floats mixed = x + t * (y - x);
        left[i] = mixed[0];
        if (right != nullptr)
            right[i] = mixed[1];
    }

    std::copy (std::begin (s), std::end (s), states);
}
} // namespace voice
