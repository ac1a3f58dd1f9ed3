#pragma once

#include "../Settings.h"

namespace voice
{
// Second-order section in transposed direct form II, double precision.
struct Biquad
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double z1 = 0.0, z2 = 0.0;

    double process (double in) noexcept
    {
        const double out = b0 * in + z1;
        z1 = b1 * in - a1 * out + z2;
        z2 = b2 * in - a2 * out;
        return out;
    }

    void clearState() noexcept { z1 = z2 = 0.0; }
};

// High-pass, body shelf, clarity cut at 250 Hz, clarity bell and top shelf,
// with parameters smoothed and coefficients computed once per chunk. The same
// smoothing also glides the de-esser's sibilance frequency.
class ToneEqualiser
{
public:
    enum Section { highPass, bodyShelf, clarityCut, clarityBell, topShelf, numSections };

    struct Gains       { float highPassHz, bodyDb, clarityDb, topDb; };
    struct Frequencies { float sibilanceHz, bodyHz, clarityHz, topHz; };

    void reset() noexcept;

    // Glide the parameter state towards the snapshot over a chunk of n samples
    // and recompute every section.
    void updateChunk (const Settings& settings, int n, double sampleRate) noexcept;

    // tone: the on/off ramp, crossfading the filtered against the dry signal.
    float process (int channel, float x, float tone) noexcept
    {
        auto* s = sections[channel];
        float y = x;

        if (gains.highPassHz > 0.5f)
            y = (float) s[highPass].process (y);

        y = (float) s[bodyShelf].process (y);
        y = (float) s[clarityCut].process (y);
        y = (float) s[clarityBell].process (y);
        y = (float) s[topShelf].process (y);
        return x + tone * (y - x);
    }

    const Gains& smoothedGains() const noexcept             { return gains; }
    const Frequencies& smoothedFrequencies() const noexcept { return frequencies; }
    const Biquad& section (int channel, Section s) const noexcept { return sections[channel][s]; }

private:
    Gains gains { 70.0f, 1.0f, 1.0f, 1.5f };
    Frequencies frequencies { 5500.0f, 120.0f, 3000.0f, 10000.0f };
    Biquad sections[2][numSections];
};
} // namespace voice
