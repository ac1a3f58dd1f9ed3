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
// The framework's client also leaves activate() empty, where LV2 asks that an
// activated instance start as if it were new. Hosts deactivate and activate
// an instance to reset it (Ardour does around every export), and would get
// the compressor, tape and follower states of whatever played before. Each
// instance's processor is remembered and prepared again on activation, as
// the VST3 client does when the host activates it.
//
// The framework's own entry point is compiled under another name (see the
// top-level CMakeLists.txt) and everything else is its descriptor unchanged.

#include "../Processor.h"

#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

extern "C" const LV2_Descriptor* juceLv2Descriptor (uint32_t index);

namespace
{
const LV2_Descriptor& frameworkDescriptor()
{
    static const LV2_Descriptor* const descriptor = juceLv2Descriptor (0);
    return *descriptor;
}

// The framework's instance handle is opaque; the processor inside it is
// found through this table, which only the instantiation functions touch.
class Instances
{
public:
    static void remember (LV2_Handle handle, VoiceProcessor& processor)
    {
        const std::lock_guard<std::mutex> lock (mutex());
        table()[handle] = &processor;
    }

    static VoiceProcessor* find (LV2_Handle handle)
    {
        const std::lock_guard<std::mutex> lock (mutex());
        const auto found = table().find (handle);
        return found != table().end() ? found->second : nullptr;
    }

    static void forget (LV2_Handle handle)
    {
        const std::lock_guard<std::mutex> lock (mutex());
        table().erase (handle);
    }

private:
    static std::mutex& mutex()
    {
        static std::mutex instance;
        return instance;
    }

    static std::map<LV2_Handle, VoiceProcessor*>& table()
    {
        static std::map<LV2_Handle, VoiceProcessor*> instance;
        return instance;
    }
};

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

    // Safe only because the engine cuts longer blocks into chunks of the prepared length.
    if (! listed)
        features.push_back (&boundedBlockLength);

    features.push_back (nullptr);

    const auto& framework = frameworkDescriptor();
    VoiceProcessor::takeNewestMadeOnThisThread();
    auto* const handle = framework.instantiate (&framework, sampleRate, bundlePath, features.data());
    auto* const processor = VoiceProcessor::takeNewestMadeOnThisThread();

    if (handle != nullptr && processor != nullptr)
        Instances::remember (handle, *processor);

    return handle;
}

void activate (LV2_Handle handle)
{
    frameworkDescriptor().activate (handle);

    // Not concurrent with run(): activation belongs to the instantiation threads.
    if (auto* processor = Instances::find (handle))
        processor->prepareToPlay (processor->getSampleRate(), processor->getBlockSize());
}

void cleanup (LV2_Handle handle)
{
    Instances::forget (handle);
    frameworkDescriptor().cleanup (handle);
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
        copy.activate = activate;
        copy.cleanup = cleanup;
        return copy;
    }();

    return &descriptor;
}
