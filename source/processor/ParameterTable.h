/*
 * A compile-time table describes each parameter in one row, and an enumeration names the rows, so
 * an enumerator indexes both the table and the arrays sized by the closing count. The layout walks
 * the rows to build the host's parameters, the constructor caches one raw value pointer per row,
 * and the settings snapshot reads those values by enumerator. Rows and enumerators therefore have
 * to be added, moved or removed together: the compiler rejects a surplus row but not two that are
 * swapped.
 */
#pragma once

#include <array>

// The 29 parameters, declared once. The order is binding: it is the host's
// parameter order, the order of the cached raw values and of the preset
// signature.
namespace param
{
// Decides which parameter class the layout builds and so which fields it reads besides ID and
// name: a toggle needs only the default, a choice its texts and default, a continuous one its
// range, step, default and label.
enum class Kind { toggle, choice, continuous };

struct Info
{
    // Saved states are matched to parameters by this text; a state that lacks it leaves the
    // parameter at its default.
    const char* id;
    const char* name;
    Kind kind;
    // In plain units, not normalised. For a choice these are option indices, so the maximum is the
    // number of texts less one: the seven body frequencies run from 0 to 6, and the default 4 is
    // 120 Hz.
    float minimum, maximum, step, defaultValue;
    const char* label;
    const char* choices; // '|'-separated texts of a choice
};

// Unscoped, so an enumerator works as an array index without a cast. Values run from 0 for preOn
// to 28 for topFreq, which makes count 29 as long as it stays last.
enum Index
{
    preOn, preMode, drive, tapeOn, tape, compOn, compMode, comp, makeup,
    toneOn, hpf, body, clarity, top, dsOn, dsMode, ds, dsFreq,
    airOn, airMode, air, input, output, mix, bypass, dsListen,
    bodyFreq, clarityFreq, topFreq,
    count
};

// Being constexpr lets the frequency texts be parsed during compilation, so editing such a text
// also changes the frequency handed to the engine. A row left out at the end would be zero-filled,
// with a null ID, and still compile.
inline constexpr std::array<Info, count> table { {
    { "preOn",       "Preamp enabled",         Kind::toggle,     0, 1, 1, 1, "", "" },
    { "preMode",     "Preamp character",       Kind::choice,     0, 2, 1, 0, "", "Warm|Bite|Clean" },
    { "drive",       "Preamp drive",           Kind::continuous, 0, 100, 0.1f, 35, "%", "" },
    { "tapeOn",      "Tape enabled",           Kind::toggle,     0, 1, 1, 1, "", "" },
    { "tape",        "Tape amount",            Kind::continuous, 0, 100, 0.1f, 35, "%", "" },
    { "compOn",      "Compressor enabled",     Kind::toggle,     0, 1, 1, 1, "", "" },
    { "compMode",    "Compressor mode",        Kind::choice,     0, 2, 1, 2, "", "FET|Opto|Series" },
    { "comp",        "Compression",            Kind::continuous, 0, 100, 0.1f, 30, "%", "" },
    { "makeup",      "Compressor makeup",      Kind::continuous, 0, 12, 0.1f, 0, "dB", "" },
    { "toneOn",      "Tone enabled",           Kind::toggle,     0, 1, 1, 1, "", "" },
    { "hpf",         "High-pass",              Kind::continuous, 0, 300, 1, 70, "Hz", "" },
    { "body",        "Body",                   Kind::continuous, -12, 12, 0.1f, 0, "dB", "" },
    { "clarity",     "Clarity",                Kind::continuous, -12, 12, 0.1f, 0, "dB", "" },
    { "top",         "Top shelf",              Kind::continuous, -12, 18, 0.1f, 0, "dB", "" },
    { "dsOn",        "De-esser enabled",       Kind::toggle,     0, 1, 1, 1, "", "" },
    { "dsMode",      "De-esser mode",          Kind::choice,     0, 1, 1, 0, "", "Split band|Broadband" },
    { "ds",          "De-essing",              Kind::continuous, 0, 100, 0.1f, 35, "%", "" },
    { "dsFreq",      "Sibilance frequency",    Kind::continuous, 3500, 9000, 10, 5500, "Hz", "" },
    { "airOn",       "Air enabled",            Kind::toggle,     0, 1, 1, 1, "", "" },
    { "airMode",     "Air character",          Kind::choice,     0, 1, 1, 1, "", "Open|Silk" },
    { "air",         "Air lift",               Kind::continuous, 0, 300, 0.1f, 100, "%", "" },
    { "input",       "Input trim",             Kind::continuous, -18, 18, 0.1f, 0, "dB", "" },
    { "output",      "Output trim",            Kind::continuous, -24, 12, 0.1f, 0, "dB", "" },
    { "mix",         "Mix",                    Kind::continuous, 0, 100, 0.1f, 100, "%", "" },
    { "bypass",      "Global bypass",          Kind::toggle,     0, 1, 1, 0, "", "" },
    { "dsListen",    "Hear removed sibilance", Kind::toggle,     0, 1, 1, 0, "", "" },
    { "bodyFreq",    "Body frequency",         Kind::choice,     0, 6, 1, 4, "", "20 Hz|30 Hz|60 Hz|100 Hz|120 Hz|200 Hz|400 Hz" },
    { "clarityFreq", "Clarity frequency",      Kind::choice,     0, 5, 1, 3, "", "800 Hz|1.5 kHz|2 kHz|3 kHz|4 kHz|5 kHz" },
    { "topFreq",     "Top frequency",          Kind::choice,     0, 7, 1, 4, "", "3 kHz|4 kHz|5 kHz|8 kHz|10 kHz|12 kHz|16 kHz|20 kHz" },
} };
} // namespace param
