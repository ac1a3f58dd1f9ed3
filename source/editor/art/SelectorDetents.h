#pragma once

namespace hardware
{
// The body frequency selector's art has detents from this option on; the
// options below it have none and rest on its first detent.
inline constexpr int bodyFreqFirstDetentOption = 3;
} // namespace hardware
