#pragma once

#include "../Ballistics.h"
#include "../FastMath.h"

#include <algorithm>
#include <array>

namespace voice
{
// Saturator with a smoothed feedback memory, then a one-pole low-pass whose
// cutoff falls from 18 kHz to 10 kHz as the amount rises.
class Tape
{
public:
    void prepare (double oversampledRate) noexcept
    {
        rate = oversampledRate;
        memoryCoefficient = (float) (1.0 - std::exp (-2.0 * 3.14159265358979323846 * 16000.0 / rate));
        for (int k = 0; k <= expansionDegree; ++k)
            memoryScale[k] = (float) (memoryCoefficient * std::pow (0.12, k));

        // Each step keeps at most this share of a difference in the states: the
        // memory's 1 - 0.88 c (tanh has slope <= 1) or the low-pass pole, at
        // its lowest cutoff. After settlingSamples steps a difference has
        // shrunk below 1e-12.
        const double kept = std::max (1.0 - 0.88 * memoryCoefficient, (double) onePole (10000.0, rate));
        settlingSamples = (int) std::ceil (std::log (1.0e-12) / std::log (kept)) + 8;
        // A segment of a long stereo run must land bit for bit on the whole
        // run's states, also where a loud passage gives way to a quiet one,
        // whose floats are far finer than 1e-12: it settles until any
        // difference the states can hold is below the smallest float.
        segmentSettling = (int) std::ceil (std::log (1.0e-46) / std::log (kept)) + 8;
        amount = -1.0f;
        reset();
    }

    void reset() noexcept
    {
        memory[0] = memory[1] = 0.0f;
        lowPass[0] = lowPass[1] = 0.0f;
    }

    // Amount-dependent constants, shared by both channels of one oversampled sample.
    void setAmount (float t) noexcept
    {
        if (t == amount)
            return;

        amount = t;
        drive = 1.0f + 7.0f * t;
        pole = onePole (18000.0 - 8000.0 * (double) t, rate);
        memoryToLowPass = (1.0f - pole) * 0.88f / drive;
    }

    float process (int channel, float y) noexcept
    {
        return y + amount * (advance (channel, y) - y);
    }

    // Both channels (right is null for mono) of a run of samples at a settled amount.
    //
    // At amount 0 the output is the input, but the memory and the low-pass
    // still follow it so that a later rise of the amount starts from the right
    // state. Both forget their past quickly, so running them over the last
    // settlingSamples of the run lands them where the whole run would have, to
    // far below float resolution.
    void process (float* left, float* right, int n) noexcept
    {
        if (amount == 0.0f)
        {
            for (int i = std::max (0, n - settlingSamples); i < n; ++i)
            {
                advance (0, left[i]);
                if (right != nullptr)
                    advance (1, right[i]);
            }
            return;
        }

        if (right != nullptr && n >= 4 * segmentSettling)
            runSegments (left, right, n);
        else if (right != nullptr)
            runLanes ({ left, n, 0 }, { right, n, 0 });
        else if (n < 4 * settlingSamples)
            runExpanded (left, n);
        else
        {
            // A mono run's chain of steps is what takes its time, so it is
            // split in two halves that step side by side in the lanes. The
            // second starts settlingSamples early, from the states the run
            // starts with, and before it writes its first sample it has landed
            // where the whole run would be, to far below float resolution.
            const int half = (n + settlingSamples) / 2;
            const int secondStart = half - settlingSamples;
            memory[1] = memory[0];
            lowPass[1] = lowPass[0];
            runLanes ({ left, half, 0 }, { left + secondStart, n - secondStart, settlingSamples });
            memory[0] = memory[1];
            lowPass[0] = lowPass[1];
        }
    }

private:
    // The memory's step, s' = s + c (tanh (d y + 0.12 s) - s), is a polynomial
    // in s whose coefficients depend on the input alone: tanh (p + e) expanded
    // around p = d y in powers of e = 0.12 s. The memory stays within +-1, so
    // |e| < 0.12 and degree 6 is within 2e-8 of tanh. The coefficients are
    // found four samples at a time in vector lanes; what is left to wait on
    // from sample to sample is a short polynomial instead of a tanh.
    static constexpr int expansionDegree = 6;

    struct Expansion
    {
        Lanes b[expansionDegree + 1];
    };

    Expansion expand (Lanes y) const noexcept
    {
        // Taylor coefficients of tanh (p + e) in e, from t = tanh p: with
        // w = t^2 and v = 1 - w they are t, v, -t v, v (w - 1/3),
        // -t v (w - 2/3), v (w^2 - w + 2/15), -t v (w^2 - 4/3 w + 17/45).
        // The input is finite, and the clamped form's few ulps near 0 and
        // +-1 are far below what the memory can tell apart.
        const Lanes t = clampedTanh (drive * y);
        const Lanes w = t * t;
        const Lanes v = 1.0f - w;
        const Lanes tv = -t * v;

        return { { memoryScale[0] * t,
                   (1.0f - memoryCoefficient) + memoryScale[1] * v,
                   memoryScale[2] * tv,
                   (memoryScale[3] * v) * (w - 1.0f / 3.0f),
                   (memoryScale[4] * tv) * (w - 2.0f / 3.0f),
                   (memoryScale[5] * v) * ((w - 1.0f) * w + 2.0f / 15.0f),
                   (memoryScale[6] * tv) * ((w - 4.0f / 3.0f) * w + 17.0f / 45.0f) } };
    }

    // Four samples from x[i], zeros past n.
    static Lanes fourFrom (const float* x, int i, int n) noexcept
    {
        Lanes y {};
        for (int j = 0; j < 4 && i + j < n; ++j)
            y[j] = x[i + j];
        return y;
    }

    // The constants of a run, in locals: as members, the compiler would
    // reload them after every store in case the samples overlap them.
    struct RunConstants
    {
        float toLowPass, lowPassPole, blend;
    };

    // One sample: the memory's polynomial, grouped so that its chain is three
    // multiply-adds deep, then the low-pass and the blend. T is one channel's
    // float, or lanes that hold a channel each.
    template <typename T>
    static T step (const RunConstants& k, const T (&b)[expansionDegree + 1], T& s, T& l, T y) noexcept
    {
        const T s2 = s * s;
        const T low = (b[0] + b[1] * s) + s2 * (b[2] + b[3] * s);
        const T high = (b[4] + b[5] * s) + b[6] * s2;
        s = low + (s2 * s2) * high;
        l = k.toLowPass * s + k.lowPassPole * l;
        return y + k.blend * (l - y);
    }

    // One channel: its chain of steps is what takes the time. While one group
    // of four samples is stepped, the next group's coefficients are found:
    // the core fills the chain's waits with them.
    void runExpanded (float* x, int n) noexcept
    {
        const RunConstants k { memoryToLowPass, pole, amount };
        float s = memory[0], l = lowPass[0];

        const auto stepGroup = [&] (const Expansion& e, int i, int m)
        {
            for (int j = 0; j < m; ++j)
            {
                float b[expansionDegree + 1];
                for (int d = 0; d <= expansionDegree; ++d)
                    b[d] = e.b[d][j];
                x[i + j] = step (k, b, s, l, x[i + j]);
            }
        };

        Expansion groups[2] { expand (fourFrom (x, 0, n)) };
        int g = 0;
        for (; 4 * g + 4 < n; ++g)
        {
            groups[(g + 1) & 1] = expand (fourFrom (x, 4 * g + 4, n));
            stepGroup (groups[g & 1], 4 * g, 4);
        }
        stepGroup (groups[g & 1], 4 * g, n - 4 * g);

        memory[0] = s;
        lowPass[0] = l;
    }

    // Where one lane reads and writes: n samples in place, the first `hidden`
    // of them read but not written.
    struct Lane
    {
        float* x;
        int n;
        int hidden;
    };

    // Two lanes of samples stepped together, each on its own memory and
    // low-pass (memory[k], lowPass[k]): one vector step serves both, so the
    // arithmetic, not the chain, sets the pace. Where the lanes share
    // samples, neither may write one that the other has yet to read.
    // Coefficients are found for two samples of both lanes at a time, four
    // samples ahead of the step; vector lanes 2 and 3 step along on the
    // second sample's, and are not used.
    void runLanes (Lane a, Lane b) noexcept
    {
        const RunConstants k { memoryToLowPass, pole, amount };
        Lanes s { memory[0], memory[1], 0.0f, 0.0f }, l { lowPass[0], lowPass[1], 0.0f, 0.0f };
        const int n = std::max (a.n, b.n);

        struct Pair
        {
            Lanes y;
            Expansion e;
        };
        const auto at = [] (const Lane& lane, int i) { return i < lane.n ? lane.x[i] : 0.0f; };
        const auto expandPair = [&] (int i)
        {
            const Lanes y { at (a, i), at (b, i), at (a, i + 1), at (b, i + 1) };
            return Pair { y, expand (y) };
        };
        const auto stepPair = [&] (const Pair& p, int i, int m)
        {
            for (int j = 0; j < m; ++j)
            {
                Lanes c[expansionDegree + 1];
                for (int d = 0; d <= expansionDegree; ++d)
                    c[d] = j == 0 ? p.e.b[d] : __builtin_shufflevector (p.e.b[d], p.e.b[d], 2, 3, 2, 3);
                const Lanes out = step (k, c, s, l, j == 0 ? p.y : __builtin_shufflevector (p.y, p.y, 2, 3, 2, 3));
                const int t = i + j;
                if (t < a.n && t >= a.hidden)
                    a.x[t] = out[0];
                if (t < b.n && t >= b.hidden)
                    b.x[t] = out[1];
            }
        };

        Pair groups[2][2] { { expandPair (0), expandPair (2) } };
        int g = 0;
        for (; 4 * g + 4 < n; ++g)
        {
            auto& next = groups[(g + 1) & 1];
            next[0] = expandPair (4 * g + 4);
            next[1] = expandPair (4 * g + 6);
            stepPair (groups[g & 1][0], 4 * g, 2);
            stepPair (groups[g & 1][1], 4 * g + 2, 2);
        }
        const int rest = n - 4 * g;
        stepPair (groups[g & 1][0], 4 * g, std::min (2, rest));
        stepPair (groups[g & 1][1], 4 * g + 2, rest - 2);

        // A lane shorter than the other steps on zeros past its end: only the
        // longer lane's states are worth reading.
        memory[0] = s[0];
        memory[1] = s[1];
        lowPass[0] = l[0];
        lowPass[1] = l[1];
    }

    // A long stereo run: two lanes step each channel's run in the way
    // runLanes steps a mono one, so that each vector of coefficients serves
    // four samples rather than two and the chain is half as long. Each
    // channel's second half starts segmentSettling samples early, from the
    // states the run starts with, on the samples before it (read before the
    // first half writes them), and before it writes its first sample it has
    // landed exactly where the whole run would be. It is the longer half, so
    // that it does not step past its end: its states are the run's.
    void runSegments (float* left, float* right, int n) noexcept
    {
        const int firstHalf = (n + segmentSettling) / 2;
        const int settledFrom = firstHalf - segmentSettling;
        const std::array<Lane, 4> lanes { { { left, firstHalf, 0 },
                                            { left + settledFrom, n - settledFrom, segmentSettling },
                                            { right, firstHalf, 0 },
                                            { right + settledFrom, n - settledFrom, segmentSettling } } };
        Lanes s { memory[0], memory[0], memory[1], memory[1] }, l { lowPass[0], lowPass[0], lowPass[1], lowPass[1] };
        runFourLanes (lanes, s, l);
        memory[0] = s[1];
        memory[1] = s[3];
        lowPass[0] = l[1];
        lowPass[1] = l[3];
    }

    // Four lanes stepped together, each on its own memory and low-pass, s
    // and l, so that one vector step and one vector of coefficients serve
    // all four. The lanes' samples are gathered into vectors a span at a
    // time and stepped there in place. A lane past its end steps on zeros.
    void runFourLanes (const std::array<Lane, 4>& lanes, Lanes& memories, Lanes& lowPasses) noexcept
    {
        const RunConstants k { memoryToLowPass, pole, amount };
        Lanes s = memories, l = lowPasses;
        int n = 0;
        for (const auto& lane : lanes)
            n = std::max (n, lane.n);

        for (int start = 0; start < n; start += span)
        {
            const int m = std::min (span, n - start);
            for (size_t j = 0; j < 4; ++j)
            {
                const int available = std::clamp (lanes[j].n - start, 0, m);
                for (int i = 0; i < available; ++i)
                    gathered[(size_t) i][j] = lanes[j].x[start + i];
                for (int i = available; i < m; ++i)
                    gathered[(size_t) i][j] = 0.0f;
            }

            for (size_t i = 0; i < (size_t) m; ++i)
                gathered[i] = step (k, expand (gathered[i]).b, s, l, gathered[i]);

            for (size_t j = 0; j < 4; ++j)
            {
                const auto& lane = lanes[j];
                const int to = std::clamp (lane.n - start, 0, m);
                for (int i = std::clamp (lane.hidden - start, 0, m); i < to; ++i)
                    lane.x[start + i] = gathered[(size_t) i][j];
            }
        }
        memories = s;
        lowPasses = l;
    }

    // One step of the saturating memory and the low-pass behind it.
    float advance (int channel, float y) noexcept
    {
        float& s = memory[channel];
        float& l = lowPass[channel];
        const float u = fastTanh (drive * y + 0.12f * s);
        s = s + memoryCoefficient * (u - s);
        l = memoryToLowPass * s + pole * l;
        return l;
    }

    double rate = 192000.0;
    float memoryCoefficient = 0.0f;
    int settlingSamples = 0;
    float amount = 0.0f;
    float drive = 1.0f;
    float pole = 0.0f;
    float memoryToLowPass = 0.0f;
    float memoryScale[expansionDegree + 1] {}; // c 0.12^k
    float memory[2] {};
    float lowPass[2] {};
    int segmentSettling = 0;
    // A span of a long stereo run's samples, gathered into vectors.
    static constexpr int span = 256;
    std::array<Lanes, span> gathered {};
};
} // namespace voice
