#include "engine/FastMath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace
{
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

TEST (FastMath, TanhAgreesWithTheLibraryWithinTwoUlpsOverTheWholeRange)
{
    std::int64_t worst = 0;
    float worstAt = 0.0f;

    // Every 251st bit pattern: all exponents, both signs, about 17 million values.
    for (std::uint64_t bits = 0; bits <= 0xffffffffull; bits += 251)
    {
        const auto pattern = (std::uint32_t) bits;
        float x;
        std::memcpy (&x, &pattern, sizeof x);
        if (! std::isfinite (x))
            continue;

        const auto d = ulpDistance (voice::fastTanh (x), std::tanh (x));
        if (d > worst)
            worst = d, worstAt = x;
    }

    EXPECT_LE (worst, 2) << "at " << worstAt;
}

TEST (FastMath, TanhSpecialValues)
{
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ (voice::fastTanh (0.0f), 0.0f);
    EXPECT_TRUE (std::signbit (voice::fastTanh (-0.0f)));
    EXPECT_EQ (voice::fastTanh (inf), 1.0f);
    EXPECT_EQ (voice::fastTanh (-inf), -1.0f);
    EXPECT_EQ (voice::fastTanh (1.0e30f), 1.0f);
    EXPECT_TRUE (std::isnan (voice::fastTanh (std::numeric_limits<float>::quiet_NaN())));
    EXPECT_EQ (voice::fastTanh (1.0e-30f), 1.0e-30f);
}
