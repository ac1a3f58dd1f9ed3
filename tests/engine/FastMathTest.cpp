/*
 * Sweeps the fast tanh, log2 and exp2 approximations against the double-precision library
 * functions and bounds the worst error found. A shared generator feeds finite floats to a lambda
 * that keeps running maxima, and the limits are checked once after the sweep. Values the sweep can
 * miss, such as negative zero and the infinities, get exact checks of their own.
 */
#include "engine/FastMath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace
{
// Counts the representable floats between two values. Both zeros map to 0 and the smallest
// negative float to -1, so the count runs smoothly across zero; 64 bits are needed because
// opposite large values lie more than 2^31 steps apart.
std::int64_t ulpDistance (float a, float b)
{
    std::int32_t ia, ib;
    std::memcpy (&ia, &a, sizeof ia);
    std::memcpy (&ib, &b, sizeof ib);
    // Map sign-magnitude to a monotonic integer line.
    auto line = [] (std::int32_t i) { return i < 0 ? (std::int64_t) std::numeric_limits<std::int32_t>::min() - i : (std::int64_t) i; };
    return std::llabs (line (ia) - line (ib));
}
} // namespace

// Every 251st bit pattern: all exponents, both signs, about 17 million values.
template <typename Check>
void forEveryFinitePattern (Check&& check)
{
    // The counter is 64 bits wide because a 32-bit one would wrap and never pass the end. The odd
    // step keeps the low mantissa bits changing, and it never lands on 0x80000000, which is -0.0.
    for (std::uint64_t bits = 0; bits <= 0xffffffffull; bits += 251)
    {
        const auto pattern = (std::uint32_t) bits;
        float x;
        std::memcpy (&x, &pattern, sizeof x);
        if (std::isfinite (x))
            check (x);
    }
}

// A waveshaper cares about absolute error near +-1 and relative error near 0.
TEST (FastMath, TanhAgreesWithTheLibraryOverTheWholeRange)
{
    double worstAbsolute = 0.0;
    std::int64_t worstUlpsBelowOneHalf = 0;
    float worstAt = 0.0f;

    forEveryFinitePattern ([&] (float x) {
        const double exact = std::tanh ((double) x);
        const double absolute = std::abs ((double) voice::fastTanh (x) - exact);
        if (absolute > worstAbsolute)
            worstAbsolute = absolute, worstAt = x;
        // The exact value is rounded to float first, so a correctly rounded result counts as 0
        // ulps.
        if (std::abs (x) < 0.5f)
            worstUlpsBelowOneHalf = std::max (worstUlpsBelowOneHalf, ulpDistance (voice::fastTanh (x), (float) exact));
    });

    EXPECT_LE (worstAbsolute, 5.0e-7) << "at " << worstAt;
    EXPECT_LE (worstUlpsBelowOneHalf, 6);
}

// The gain computers' decibels: within about an ulp of the exact logarithm,
// and 2^y within 2e-7 relative, over every value they can meet.
TEST (FastMath, Log2AndExp2AgreeWithTheLibrary)
{
    double worstLog = 0.0, worstExp = 0.0;

    forEveryFinitePattern ([&] (float x) {
        if (x >= std::numeric_limits<float>::min())
        {
            const double exact = std::log2 ((double) x);
            // Dividing by at least 1 makes the error absolute near x = 1, where the logarithm
            // approaches 0, and relative elsewhere: at x = 1024 it is divided by 10.
            worstLog = std::max (worstLog, std::abs (voice::fastLog2 (x) - exact) / std::max (1.0, std::abs (exact)));
        }
        // Within this range 2^y stays a normal float, since 2^-126 is the smallest one.
        if (std::abs (x) <= 126.0f)
            worstExp = std::max (worstExp, std::abs (voice::fastExp2 (x) / std::exp2 ((double) x) - 1.0));
    });

    EXPECT_LE (worstLog, 1.5e-7);
    EXPECT_LE (worstExp, 2.0e-7);
    EXPECT_EQ (voice::fastLog2 (1.0f), 0.0f);
    EXPECT_EQ (voice::fastLog2 (8.0f), 3.0f);
    EXPECT_EQ (voice::fastExp2 (0.0f), 1.0f);
}

TEST (FastMath, TanhSpecialValues)
{
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ (voice::fastTanh (0.0f), 0.0f);
    // The sign bit is tested because -0.0 == 0.0 would let a lost sign through.
    EXPECT_TRUE (std::signbit (voice::fastTanh (-0.0f)));
    EXPECT_EQ (voice::fastTanh (inf), 1.0f);
    EXPECT_EQ (voice::fastTanh (-inf), -1.0f);
    EXPECT_EQ (voice::fastTanh (1.0e30f), 1.0f);
    EXPECT_TRUE (std::isnan (voice::fastTanh (std::numeric_limits<float>::quiet_NaN())));
    EXPECT_EQ (voice::fastTanh (1.0e-30f), 1.0e-30f);
}
