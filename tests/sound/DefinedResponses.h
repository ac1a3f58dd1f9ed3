#pragma once

#include <vector>

// What each stage is defined to do to the steady test signals of
// `quillarex-host measure` at 48 kHz, worked out from the stage definitions
// independently of the engine's code: the expected gains in dB.

namespace defined
{
constexpr double sampleRate = 48000.0;

struct ToneSettings
{
    double highPassHz = 0.0; // 0 switches it out
    double bodyDb = 0.0, bodyHz = 120.0;
    double clarityDb = 0.0, clarityHz = 3000.0;
    double topDb = 0.0, topHz = 10000.0;
};

// The tone equaliser's magnitude at `frequency`.
double equaliserGain (const ToneSettings& settings, double frequency);

enum class CompressorModel { fet, opto, series };

// The level a square wave of `inputDb` dBFS leaves the compressor at, once settled
// (amount 0..1, makeup 0 dB).
double compressorOutput (CompressorModel model, double amount, double inputDb);

// The compressor's gain change in dB at every sample of a square wave whose
// level in dBFS is `levelsDb` at that sample, from a freshly prepared state.
std::vector<double> compressorGainOverTime (CompressorModel model, double amount, const std::vector<double>& levelsDb);

// The gain of a steady quadrature tone of `levelDb` dBFS at `frequency` through
// the de-esser at the default sibilance frequency (amount 0..1); `removed` gives
// the level of what it takes away instead, as the listen switch plays it.
double deEsserGain (bool broadband, double amount, double frequency, double levelDb, bool removed = false);

// The gain of a steady quadrature tone through the air band (amount 0..3).
double airGain (bool silk, double amount, double frequency, double levelDb);
} // namespace defined
