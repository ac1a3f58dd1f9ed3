// The LV2 bundle's entry point, in front of the framework's LV2 client.
//
// The framework's client refuses to instantiate unless the host lists the
// bounded-block-length feature, although all it needs from it is the maximum
// block length option, which it checks separately. Simple hosts such as
// lv2file pass that option and keep to it without listing the feature, and
// would get no instance at all. Such hosts get the feature added on their
// behalf. Should a host still exceed its announced maximum, the processing is
// still correct: the client's buffer grows and the engine cuts the block into
// chunks of the prepared size.
//
// The framework's own entry point is compiled under another name (see the
// top-level CMakeLists.txt) and everything else is its descriptor unchanged.

#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>

#include <cstring>
#include <vector>

extern "C" const LV2_Descriptor* juceLv2Descriptor (uint32_t index);

namespace
{
const LV2_Descriptor& frameworkDescriptor()
{
    static const LV2_Descriptor* const descriptor = juceLv2Descriptor (0);
    return *descriptor;
}

LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char* bundlePath,
                        const LV2_Feature* const* hostFeatures)
{
    static const LV2_Feature boundedBlockLength { LV2_BUF_SIZE__boundedBlockLength, nullptr };

    std::vector<const LV2_Feature*> features;
    bool listed = false;

    for (auto* feature = hostFeatures; feature != nullptr && *feature != nullptr; ++feature)
    {
        features.push_back (*feature);
        listed = listed || std::strcmp ((*feature)->URI, LV2_BUF_SIZE__boundedBlockLength) == 0;
    }

    if (! listed)
        features.push_back (&boundedBlockLength);

    features.push_back (nullptr);

    const auto& framework = frameworkDescriptor();
    return framework.instantiate (&framework, sampleRate, bundlePath, features.data());
}
} // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    if (index != 0)
        return nullptr;

    static const LV2_Descriptor descriptor = []
    {
        auto copy = frameworkDescriptor();
        copy.instantiate = instantiate;
        return copy;
    }();

    return &descriptor;
}
