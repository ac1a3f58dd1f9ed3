/*
 * Works out in double precision the gain in dB that each stage should show, for tests to compare
 * with measured curves. The equaliser multiplies the complex responses of its filters; the
 * compressor has a settled form and a sample-by-sample form, which share the same reduction
 * curves. The de-esser and air band both weigh a one-pole high band by a detected level. Only the
 * sample-by-sample compressor carries state, and it starts afresh on each call.
 */
#include "DefinedResponses.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace defined
{
namespace
{
using Complex = std::complex<double>;
constexpr double pi = 3.14159265358979323846;

// One sample of delay as a complex factor: at 12000 Hz, a quarter of the sample rate, it is a turn
// of -90 degrees.
Complex unitDelay (double frequency) { return std::polar (1.0, -2.0 * pi * frequency / sampleRate); }

// Takes an amplitude ratio, not a power ratio; a gain of 0 gives minus infinity.
double decibels (double gain) { return 20.0 * std::log10 (gain); }

struct Biquad
{
    // Coefficients are left unnormalised, since response divides by the full denominator including
    // a0.
    double b0, b1, b2, a0, a1, a2;

    Complex response (double frequency) const
    {
        const auto z1 = unitDelay (frequency), z2 = z1 * z1;
        return (b0 + b1 * z1 + b2 * z2) / (a0 + a1 * z1 + a2 * z2);
    }
};

// Audio EQ Cookbook sections with the equaliser's limits on frequency.
struct Section
{
    double cs, sn;

    explicit Section (double frequency, double lowest = 5.0)
    {
        // Holds the frequency between the lower limit and 0.42 * 48000 = 20160 Hz, short of the
        // 24000 Hz where the sine would reach 0.
        const auto w = 2.0 * pi * std::clamp (frequency, lowest, 0.42 * sampleRate) / sampleRate;
        cs = std::cos (w);
        sn = std::sin (w);
    }
};

Biquad highPass (double frequency)
{
    const Section s (frequency, 10.0);
    // The divisor is twice the Q, here about 0.707, which puts the response 3 dB down at the set
    // frequency.
    const auto alpha = s.sn / 1.414;
    return { (1 + s.cs) / 2, -(1 + s.cs), (1 + s.cs) / 2, 1 + alpha, -2 * s.cs, 1 - alpha };
}

Biquad peaking (double frequency, double decibelsGain, double qDivisor)
{
    const Section s (frequency);
    // Dividing by 40 gives the square root of the gain, because the centre gain is a squared: 18
    // dB makes a about 2.82 and a * a about 7.94. A gain of 0 dB makes numerator and denominator
    // equal, so the band drops out.
    const auto a = std::pow (10.0, decibelsGain / 40.0), alpha = s.sn / qDivisor;
    return { 1 + alpha * a, -2 * s.cs, 1 - alpha * a, 1 + alpha / a, -2 * s.cs, 1 - alpha / a };
}

Biquad shelf (double frequency, double decibelsGain, bool high)
{
    const Section s (frequency);
    const auto a = std::pow (10.0, decibelsGain / 40.0), beta = 2 * std::sqrt (a) * s.sn / 1.414;
    const auto c = high ? -s.cs : s.cs; // a high shelf is the low shelf with cos mirrored and b1, a1 negated
    const auto sign = high ? -1.0 : 1.0;
    return { a * ((a + 1) - (a - 1) * c + beta), sign * 2 * a * ((a - 1) - (a + 1) * c), a * ((a + 1) - (a - 1) * c - beta),
             (a + 1) + (a - 1) * c + beta, sign * -2 * ((a - 1) + (a + 1) * c), (a + 1) + (a - 1) * c - beta };
}

// The soft-knee static curve of one gain computer: reduction in dB.
double reduction (double levelDb, double thresholdDb, double knee, double slope)
{
    const auto over = levelDb - thresholdDb;

    if (over <= -knee / 2) return 0.0;
    if (over >= knee / 2) return slope * over;
    return slope * (over + knee / 2) * (over + knee / 2) / (2 * knee);
}

double fetReduction (double levelDb, double amount)
{
    // The last argument is 1 - 1 / ratio. At amount 1 the threshold is -36 dB and the ratio 8, so
    // a 0 dB input is reduced by 0.875 * 36 = 31.5 dB.
    return reduction (levelDb, -22 * amount - 14, 5, 1 - 1 / (4 * amount + 4));
}

double optoReduction (double levelDb, double amount)
{
    // The slope of two thirds is a fixed 3:1 ratio; only the threshold moves with the amount, from
    // -18 to -32 dB.
    return reduction (levelDb, -14 * amount - 18, 8, 0.6666666);
}

// The one-pole high band |1 - low-pass| of a split at `corner` Hz.
Complex highBand (double corner, double frequency)
{
    // The low-pass passes 0 Hz unchanged, so the high band is 0 there, and the two bands always
    // add up to the input.
    const auto pole = std::exp (-2 * pi * corner / sampleRate);
    return 1.0 - (1 - pole) / (1.0 - pole * unitDelay (frequency));
}

// Both channels of a quadrature tone together carry its full power at every
// sample: the detectors read the tone's RMS level, 3 dB under its peak.
double detectorLevel (double levelDb) { return levelDb + decibels (std::sqrt (0.5)); }
} // namespace

double equaliserGain (const ToneSettings& t, double frequency)
{
    // The clarity setting drives two filters: +10 dB cuts 10 dB at 250 Hz and lifts 6.5 dB at the
    // chosen frequency. The responses are multiplied as complex numbers and turned into dB only at
    // the end.
    auto response = shelf (t.bodyHz, t.bodyDb, false).response (frequency)
                    * peaking (250.0, -t.clarityDb, 1.5).response (frequency)
                    * peaking (t.clarityHz, 0.65 * t.clarityDb, 1.4).response (frequency)
                    * shelf (t.topHz, t.topDb, true).response (frequency);

    // Zero must skip the filter, as Section would raise it to 10 Hz and still cut the lows.
    if (t.highPassHz > 0.5)
        response *= highPass (t.highPassHz).response (frequency);

    return decibels (std::abs (response));
}

double compressorOutput (CompressorModel model, double amount, double inputDb)
{
    // Needed by the series model too, whose optical stage sees the level after this reduction and
    // works at 0.7 of the amount. A square wave's peak and RMS are equal, so both stages can take
    // the level as it stands.
    const auto fet = fetReduction (inputDb, amount);
    double totalReduction = 0.0;

    switch (model)
    {
        case CompressorModel::fet:    totalReduction = fet; break;
        case CompressorModel::opto:   totalReduction = optoReduction (inputDb, amount); break;
        case CompressorModel::series: totalReduction = fet + optoReduction (inputDb - fet, 0.7 * amount); break;
    }

    // The amount is also the wet share of the compressed signal.
    const auto gain = 1 + amount * (std::pow (10.0, -totalReduction / 20) - 1);
    // With amount 0.5 and 20 dB of reduction the gain is 1 + 0.5 * (0.1 - 1) = 0.55, so the output
    // falls by only about 5.2 dB.
    return inputDb + decibels (gain);
}

namespace
{
// One gain computer with its ballistics: the peak (FET) or power (optical)
// detector, the soft-knee curve, the slow average that lengthens the optical
// release, and the smoothed reduction.
class GainComputer
{
public:
    explicit GainComputer (bool opticalFlavour) : optical (opticalFlavour) {}

    // Call once per sample, in order, as each call advances the detector, the slow average and the
    // reduction.
    double gain (double magnitude, double amount)
    {
        const auto x = optical ? magnitude * magnitude : magnitude;
        // Decided before level is overwritten, because it picks the time constant for that very
        // update.
        const auto detectorAttack = level < x;
        level = follow (level, x, optical ? (detectorAttack ? 0.008 : 0.025) : (detectorAttack ? 0.00025 : 0.003));

        // The square root turns the optical detector's power back into an amplitude, and the floor
        // of 1e-12, or -240 dB, keeps silence away from the logarithm of 0.
        const auto levelDb = decibels (std::max (1.0e-12, optical ? std::sqrt (std::max (0.0, level)) : level));
        const auto target = optical ? optoReduction (levelDb, amount) : fetReduction (levelDb, amount);
        // Rises within a fraction of a second but takes 2 s to fall, so it remembers reduction
        // held earlier. It is updated for both flavours, though only the optical release reads it.
        slow = follow (slow, target, target > slow ? 0.08 : 2.0);

        auto time = 0.0;

        // The optical release grows from 0.22 s to at most 1.82 s; a slow average of 6 dB gives
        // 0.22 + 1.6 * 0.5 = 1.02 s.
        if (optical)
            time = reduction < target ? 0.012 : 0.22 + 1.6 * std::clamp (slow / 12, 0.0, 1.0);
        else
            time = reduction < target ? 0.00065 : 0.075;

        reduction = follow (reduction, target, std::max (0.00001, time));
        return std::pow (10.0, -reduction / 20);
    }

private:
    static double follow (double state, double value, double seconds)
    {
        // Covers about 63 % of the remaining distance to value in the given time.
        return value + (state - value) * std::exp (-1 / (seconds * sampleRate));
    }

    const bool optical;
    double level = 0, reduction = 0, slow = 0;
};
} // namespace

std::vector<double> compressorGainOverTime (CompressorModel model, double amount, const std::vector<double>& levelsDb)
{
    // The series model's optical stage needs its own instance, because it hears the FET output at
    // a lower amount and so builds up a different state.
    GainComputer fet (false), opto (true), series (true);
    std::vector<double> gains;

    for (const auto levelDb : levelsDb)
    {
        // The square wave's magnitude as the plug-in receives it, in single precision.
        const double magnitude = static_cast<float> (std::pow (10.0, levelDb / 20));
        const auto fetGain = fet.gain (magnitude, amount);
        const auto optoGain = opto.gain (magnitude, amount);
        // The second stage is fed the sample already reduced by the first, and the two gains
        // multiply; the wet share is applied once, to the product.
        const auto seriesGain = fetGain * series.gain (magnitude * fetGain, 0.7 * amount);

        const auto modelGain = model == CompressorModel::fet ? fetGain : model == CompressorModel::opto ? optoGain : seriesGain;
        gains.push_back (decibels (1 + amount * (modelGain - 1)));
    }

    return gains;
}

double deEsserGain (bool broadband, double amount, double frequency, double levelDb, bool removed)
{
    const auto high = highBand (5500.0, frequency);
    const auto bandShare = decibels (std::abs (high));
    // Stays 0 for a tone detected below -60 dB. Otherwise, at amount 0.5 the threshold is -13 dB,
    // so a band share of -3 dB asks for 1.5 * 0.5 * 10 = 7.5 dB, under the cap of 8.
    auto target = 0.0;

    if (detectorLevel (levelDb) >= -60)
        target = std::clamp (1.5 * amount * (bandShare - (-14 * amount - 6)), 0.0, 16 * amount);

    const auto gain = std::pow (10.0, -target / 20);
    // Broadband turns the whole signal down, while split leaves the low band alone and scales only
    // the high one.
    const auto kept = broadband ? Complex (gain) : 1.0 + (gain - 1) * high;
    // What was removed is the input minus what was kept; when nothing was removed this is minus
    // infinity.
    return decibels (std::abs (removed ? 1.0 - kept : kept));
}

double airGain (bool silk, double amount, double frequency, double levelDb)
{
    // The boost is full at a detected -42 dB or below and gone at -18 dB. A tone of -30 dBFS is
    // detected at about -33, which gives a weight of about 0.625.
    const auto weight = std::clamp ((-18 - detectorLevel (levelDb)) / 24, 0.0, 1.0);
    const auto boost = (silk ? 4.0 : 6.0) * amount * weight;
    // Only the added part is scaled by the high band, so low frequencies stay near 0 dB whatever
    // the boost.
    const auto factor = std::pow (10.0, boost / 20) - 1;
    return decibels (std::abs (1.0 + factor * highBand (silk ? 8500.0 : 4500.0, frequency)));
}
} // namespace defined
