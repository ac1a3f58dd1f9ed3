/*
 * Stores reference recordings in a compact binary file and reads them back with validation. A
 * header with stride and entry count precedes the entries, each holding its run parameters, a
 * fingerprint and either decimated samples or the index of an earlier entry with the same ones.
 * The writer and the reader must agree on field order and widths, and both work byte by byte so
 * the file does not depend on the host's byte order. Errors come back as text, with an empty
 * string for success.
 */
#include "GoldenFile.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace golden
{
namespace
{
constexpr char magic[8] { 'Q', 'X', 'G', 'O', 'L', 'D', '0', '1' };

// Writes the lowest byte first: 0x01020304 becomes 04 03 02 01.
template <typename Unsigned>
void put (std::string& out, Unsigned v)
{
    for (size_t i = 0; i < sizeof v; ++i)
        out.push_back ((char) ((v >> (8 * i)) & 0xff));
}

// Storing the bit pattern instead of a decimal form brings each float back exactly, including the
// sign of zero.
void putFloat (std::string& out, float v)
{
    std::uint32_t bits;
    std::memcpy (&bits, &v, sizeof bits);
    put (out, bits);
}

// Reads from a string it does not own, which must outlive it. Reading past the end sets a flag
// that stays set, so callers can read several fields and check once.
struct Reader
{
    const std::string& data;
    size_t at = 0;
    bool overrun = false;

    template <typename Unsigned>
    Unsigned get()
    {
        // The position never exceeds the size, so this subtraction cannot wrap.
        if (data.size() - at < sizeof (Unsigned))
        {
            overrun = true;
            // Moving to the end makes later reads fail too, instead of picking up leftover bytes
            // as a smaller field.
            at = data.size();
            return 0;
        }
        Unsigned v = 0;
        // Going through unsigned char stops bytes of 0x80 and above from being sign-extended over
        // the higher bits.
        for (size_t i = 0; i < sizeof v; ++i)
            v |= (Unsigned) (unsigned char) data[at++] << (8 * i);
        return v;
    }

    float getFloat()
    {
        const auto bits = get<std::uint32_t>();
        float v;
        std::memcpy (&v, &bits, sizeof v);
        return v;
    }
};

// Rounds up, because index 0 is kept: length 10 with stride 4 keeps samples 0, 4 and 8, so 3.
size_t strideCount (int length, int stride) { return (size_t) ((length + stride - 1) / stride); }
} // namespace

// Returns the first match or null. The pointer refers into the entries, so changing that list can
// invalidate it.
const Entry* Recording::find (int rate, int channels, int blockSize) const
{
    for (const auto& e : entries)
        if (e.rate == rate && e.channels == channels && e.blockSize == blockSize)
            return &e;
    return nullptr;
}

// A 64-bit FNV-1a hash over the float bit patterns, low byte first. A change in one bit of a
// sample, even 0.0 to -0.0, alters the input; channel boundaries are not hashed.
std::uint64_t fingerprint (const std::vector<std::vector<float>>& channels)
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const auto& channel : channels)
        for (float v : channel)
        {
            std::uint32_t bits;
            std::memcpy (&bits, &v, sizeof bits);
            for (int i = 0; i < 4; ++i)
            {
                h ^= (bits >> (8 * i)) & 0xffu;
                h *= 0x100000001b3ull;
            }
        }
    return h;
}

// The stride must be at least 1. The number of values kept has to equal strideCount, since load
// derives from it how many floats to read.
std::vector<float> everyNth (const std::vector<float>& x, int stride)
{
    std::vector<float> y;
    y.reserve (strideCount ((int) x.size(), stride));
    for (size_t i = 0; i < x.size(); i += (size_t) stride)
        y.push_back (x[i]);
    return y;
}

std::string save (const Recording& recording, const std::string& path)
{
    std::string out (magic, sizeof magic);
    put (out, (std::uint32_t) recording.stride);
    put (out, (std::uint32_t) recording.entries.size());

    for (const auto& e : recording.entries)
    {
        put (out, (std::uint32_t) e.rate);
        put (out, (std::uint32_t) e.channels);
        put (out, (std::uint32_t) e.blockSize);
        put (out, (std::uint32_t) e.length);
        put (out, e.fingerprint);
        // A negative index wraps to a large unsigned value here, and load restores it by casting
        // through a signed 32-bit integer.
        put (out, (std::uint32_t) e.sameAs);
        if (e.sameAs < 0)
            for (const auto& channel : e.samples)
                for (float v : channel)
                    putFloat (out, v);
    }

    std::ofstream file (path, std::ios::binary | std::ios::trunc);
    file.write (out.data(), (std::streamsize) out.size());
    return file.good() ? std::string() : "cannot write " + path;
}

// The recording is left untouched if the file cannot be opened or has the wrong magic; later
// failures can leave it partly filled.
std::string load (Recording& recording, const std::string& path)
{
    std::ifstream file (path, std::ios::binary);
    if (! file)
        return "cannot read " + path;
    const std::string data ((std::istreambuf_iterator<char> (file)), std::istreambuf_iterator<char>());

    if (data.size() < sizeof magic || std::memcmp (data.data(), magic, sizeof magic) != 0)
        return path + " is not a golden recording";

    Reader in { data, sizeof magic };
    recording = {};
    recording.stride = (int) in.get<std::uint32_t>();
    const auto count = in.get<std::uint32_t>();
    // strideCount divides by the stride, so zero has to be rejected before any entry is read.
    if (recording.stride < 1)
        return path + ": bad stride";

    // Stopping on overrun keeps a large count in a short file from looping on.
    for (std::uint32_t k = 0; k < count && ! in.overrun; ++k)
    {
        Entry e;
        e.rate = (int) in.get<std::uint32_t>();
        e.channels = (int) in.get<std::uint32_t>();
        e.blockSize = (int) in.get<std::uint32_t>();
        e.length = (int) in.get<std::uint32_t>();
        e.fingerprint = in.get<std::uint64_t>();
        e.sameAs = (int) (std::int32_t) in.get<std::uint32_t>();

        // References may point backwards only, so the target is already loaded; entry 0 can never
        // be a reference.
        if (e.channels < 1 || e.channels > 2 || e.length < 0 || e.sameAs >= (int) k)
            return path + ": bad entry " + std::to_string (k);

        if (e.sameAs < 0)
        {
            e.samples.resize ((size_t) e.channels);
            for (auto& channel : e.samples)
            {
                channel.resize (strideCount (e.length, recording.stride));
                for (auto& v : channel)
                    v = in.getFloat();
            }
        }
        else
        {
            const auto& target = recording.entries[(size_t) e.sameAs];
            // The target must hold samples itself, so one lookup always suffices: if entry 1
            // refers to 0, entry 2 may refer to 0 but not to 1.
            if (target.sameAs >= 0 || target.channels != e.channels || target.length != e.length)
                return path + ": entry " + std::to_string (k) + " refers to an unlike entry";
        }
        recording.entries.push_back (std::move (e));
    }

    if (in.overrun)
        return path + " is truncated";
    if (in.at != data.size())
        return path + " has trailing bytes";
    return {};
}
} // namespace golden
