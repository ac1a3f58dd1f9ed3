#pragma once

#include <algorithm>
#include <array>

namespace voice
{
// The most recent input of a section that is resting, so that its filters can
// catch up on it before they are heard again. Fixed size: no allocation.
class RestingInput
{
public:
    // Enough for the oversampler's slowest filter (pole 0.934 at the base
    // rate) and the tape's memory to forget any earlier state below 1e-20.
    static constexpr int length = 1024;

    void clear() noexcept { kept = 0; }

    // Samples kept since the section last ran, at most length.
    int pending() const noexcept { return kept; }

    void keep (float* const* channels, int numChannels, int n) noexcept
    {
        // The newest samples, in at most two copies: up to the ring's end,
        // then from its start.
        const int first = std::max (0, n - length);
        const int toEnd = std::min (n - first, length - write);
        for (int c = 0; c < numChannels; ++c)
        {
            const float* from = channels[c] + first;
            const float* end = channels[c] + n;
            auto& line = ring[(size_t) c];
            std::copy (from, from + toEnd, line.begin() + write);
            std::copy (from + toEnd, end, line.begin());
        }
        write = (write + n - first) % length;
        kept = std::min (length, kept + n);
    }

    // Hands the kept samples, oldest first, to process (left, right, n) in
    // runs of at most maximumRun, then forgets them; right is null for one
    // channel. The runs may be overwritten by process.
    template <typename Process>
    void drain (int numChannels, int maximumRun, Process&& process) noexcept
    {
        int start = (write - kept + length) % length;
        while (kept > 0)
        {
            const int n = std::min ({ kept, maximumRun, length - start });
            process (&ring[0][(size_t) start], numChannels > 1 ? &ring[1][(size_t) start] : nullptr, n);
            start = (start + n) % length;
            kept -= n;
        }
    }

private:
    std::array<std::array<float, length>, 2> ring {};
    int write = 0;
    int kept = 0;
};
} // namespace voice
