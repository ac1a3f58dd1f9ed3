#pragma once

#include "ParameterTable.h"

#include <array>
#include <cstddef>
#include <stdexcept>

// The frequencies behind the stepped frequency choices, read from their texts
// in the parameter table when compiled, so each frequency is written once.
namespace param
{
constexpr std::size_t optionCount (Index choice)
{
    return (std::size_t) table[(std::size_t) choice].maximum + 1;
}

namespace detail
{
constexpr bool startsWith (const char* text, const char* prefix)
{
    for (; *prefix != '\0'; ++text, ++prefix)
        if (*text != *prefix)
            return false;
    return true;
}
} // namespace detail

// The frequency in hertz of each option of a frequency choice, in order:
// "800 Hz" is 800, "1.5 kHz" is 1500. For constant expressions, where a text
// that names no whole number of hertz, or a count of texts other than the
// parameter's, fails to compile.
template <Index choice>
constexpr std::array<float, optionCount (choice)> choiceFrequencies()
{
    std::array<float, optionCount (choice)> hertz {};
    const char* text = table[(std::size_t) choice].choices;

    for (auto& frequency : hertz)
    {
        long digits = 0, divisor = 1;
        for (bool afterPoint = false; (*text >= '0' && *text <= '9') || *text == '.'; ++text)
        {
            if (*text == '.')
            {
                afterPoint = true;
            }
            else
            {
                digits = digits * 10 + (*text - '0');
                divisor *= afterPoint ? 10 : 1;
            }
        }

        const bool kiloHertz = detail::startsWith (text, " kHz");
        if (! kiloHertz && ! detail::startsWith (text, " Hz"))
            throw std::invalid_argument ("a choice text is not a frequency");

        text += kiloHertz ? 4 : 3;
        const long wholeHertz = digits * (kiloHertz ? 1000 : 1);
        if (digits == 0 || wholeHertz % divisor != 0 || (*text != '|' && *text != '\0'))
            throw std::invalid_argument ("a choice text is not a whole number of hertz");

        frequency = (float) (wholeHertz / divisor);
        text += *text == '|' ? 1 : 0;
    }

    if (*text != '\0')
        throw std::invalid_argument ("more choice texts than options");

    return hertz;
}
} // namespace param
