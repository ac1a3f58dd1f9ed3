#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace voice
{
// exp(y) for 0 <= y <= 20, to about 1e-13 relative: range reduction by ln 2
// and a degree-10 Taylor polynomial on |r| <= ln 2 / 2.
inline double expOfPositive (double y) noexcept
{
    const double n = std::nearbyint (y * 1.4426950408889634);
    const double r = (y - n * 0.6931471803691238) - n * 1.9082149292705877e-10;

    double p = 1.0 / 3628800.0;
    p = p * r + 1.0 / 362880.0;
    p = p * r + 1.0 / 40320.0;
    p = p * r + 1.0 / 5040.0;
    p = p * r + 1.0 / 720.0;
    p = p * r + 1.0 / 120.0;
    p = p * r + 1.0 / 24.0;
    p = p * r + 1.0 / 6.0;
    p = p * r + 0.5;
    p = p * r + 1.0;
    p = p * r + 1.0;

    const auto bits = (std::int64_t) (n + 1023.0) << 52;
    double scale;
    std::memcpy (&scale, &bits, sizeof scale);
    return p * scale;
}

// Single-precision tanh, within 2 ulps of the C library's tanhf over the whole
// float range, at about half its cost: the saturation stages call it four
// times per oversampled sample and channel. Evaluated in double, so the
// cancellation in (e - 1) costs nothing; small arguments use the odd series.
inline float fastTanh (float x) noexcept
{
    const double a = std::min (std::fabs ((double) x), 10.0); // tanhf(10) rounds to 1
    double t;

    if (a < 0.1)
    {
        const double a2 = a * a;
        t = a * (1.0 + a2 * (-1.0 / 3.0 + a2 * (2.0 / 15.0 + a2 * (-17.0 / 315.0 + a2 * (62.0 / 2835.0 + a2 * (-1382.0 / 155925.0))))));
    }
    else
    {
        const double e = expOfPositive (2.0 * a);
        t = (e - 1.0) / (e + 1.0);
    }

    return (float) std::copysign (t, (double) x);
}
} // namespace voice
