#pragma once

#include <juce_core/juce_core.h>

#include <mutex>
#include <utility>

// Where the current settings came from: what the state tree's "presetName",
// "presetOrigin" and "presetSignature" say.
struct PresetIdentity
{
    juce::String name, origin, signature;
};

// The identity as last written into the state tree, for any thread but the
// audio thread. A host may replace the tree from a thread of its own at any
// moment, which can free the tree under a reader, so readers such as the
// editor's tick take this copy instead of reading the tree.
class PublishedPresetIdentity
{
public:
    void publish (PresetIdentity identity)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        current = std::move (identity);
    }

    PresetIdentity read() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return current;
    }

private:
    mutable std::mutex mutex;
    PresetIdentity current;
};
