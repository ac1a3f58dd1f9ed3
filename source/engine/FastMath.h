#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace voice
{
// scale * log2(x) for positive normal floats, within about an ulp of the
// result, in float and 32-bit integer arithmetic only, so loops of it
// vectorise four samples wide. The mantissa is brought to [sqrt(1/2), sqrt(2))
// on the bits, then log(m) = 2 atanh((m - 1) / (m + 1)) as an odd series; the
// scale is applied to both parts, so dB come out with no extra rounding.
inline float scaledLog2 (float x, float scale) noexcept
{
    constexpr std::int32_t sqrtHalfBits = 0x3f3504f3;
    std::int32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    const std::int32_t shifted = bits - sqrtHalfBits;
    const auto exponent = (float) (shifted >> 23);
    const std::int32_t mantissaBits = bits - (std::int32_t) ((std::uint32_t) shifted & 0xff800000u);
    float m;
    std::memcpy (&m, &mantissaBits, sizeof m);

    const float s = (m - 1.0f) / (m + 1.0f);
    const float s2 = s * s;
    float p = 1.0f / 9.0f;
    p = p * s2 + 1.0f / 7.0f;
    p = p * s2 + 1.0f / 5.0f;
    p = p * s2 + 1.0f / 3.0f;
    p = p * s2 + 1.0f;
    return exponent * scale + s * p * (2.8853900817779268f * scale); // 2 / ln 2
}

inline float fastLog2 (float x) noexcept { return scaledLog2 (x, 1.0f); }

// 2^y for -126 <= y <= 127, to about 2e-7 relative, vectorisable like fastLog2.
inline float fastExp2 (float y) noexcept
{
    constexpr float roundingShift = 12582912.0f; // 1.5 * 2^23: adding it rounds to an integer
    const float n = (y + roundingShift) - roundingShift;
    const float r = (y - n) * 0.6931471805599453f; // |r| <= ln 2 / 2

    float p = 1.0f / 5040.0f;
    p = p * r + 1.0f / 720.0f;
    p = p * r + 1.0f / 120.0f;
    p = p * r + 1.0f / 24.0f;
    p = p * r + 1.0f / 6.0f;
    p = p * r + 0.5f;
    p = p * r + 1.0f;
    p = p * r + 1.0f;

    const std::int32_t bits = ((std::int32_t) n + 127) << 23;
    float scale;
    std::memcpy (&scale, &bits, sizeof scale);
    return p * scale;
}

// Four floats in one vector register: the compiler maps their arithmetic,
// comparisons and choices (?:) to the platform's vector instructions.
using Lanes = float __attribute__ ((vector_size (16)));

// Beyond this tanh rounds to +-1 in single precision.
constexpr float tanhLimit = 7.90531110763549805f;

// tanh limited to +-tanhLimit, as a rational minimax approximation, to
// within 5e-7 absolute. Branch-free: loops of it vectorise. For a float or
// four lanes.
template <typename T>
inline T clampedTanh (T x) noexcept
{
    const T limit = T {} + tanhLimit;
    const T clamped = x > limit ? limit : (x < -limit ? -limit : x);
    // Estrin's scheme rather than Horner's: the depth of the chain is what
    // counts where a recurrence waits on each result.
    const T x2 = clamped * clamped;
    const T x4 = x2 * x2;
    const T x8 = x4 * x4;

    const T p = (4.89352455891786e-03f + 6.37261928875436e-04f * x2)
              + x4 * (1.48572235717979e-05f + 5.12229709037114e-08f * x2)
              + x8 * ((-8.60467152213735e-11f + 2.00018790482477e-13f * x2) + x4 * -2.76076847742355e-16f);
    const T q = (4.89352518554385e-03f + 2.26843463243900e-03f * x2)
              + x4 * (1.18534705686654e-04f + 1.19825839466702e-06f * x2);
    return clamped * p / q;
}

// Single-precision tanh to within 5e-7 absolute and a few ulps near +-1,
// where only the absolute error matters to a waveshaper: the clamped form,
// rounded exactly where it falls a few ulps short, to +-1 beyond the limit
// and to x itself below 4e-4; NaN fails both tests and is returned too.
// Branch-free, so the oversampled loops that call it vectorise (where
// floating-point traps are off, as in the engine's build).
inline float fastTanh (float x) noexcept
{
    const float saturated = x > tanhLimit ? 1.0f : (x < -tanhLimit ? -1.0f : clampedTanh (x));
    return std::abs (x) >= 0.0004f ? saturated : x;
}
} // namespace voice
