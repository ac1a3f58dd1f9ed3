#pragma once

#include "LayoutUnits.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

// The compiled-in art, font and layout document, found by their original
// file names, and layout rectangles as canvas pixels.
namespace hardware
{
// The resource's bytes and size, or null and 0 when no resource has exactly
// this original file name (case-sensitive).
const char* artResource (const char* fileName, int& size);

// The decoded image, from the art cache that every editor in the process
// shares; an invalid image when the resource does not exist. Photographs
// (JPEG) come at the density the display needs: canvas density, or the
// stored double density while an editor claims it (see FullDensityClaim).
// Any thread.
juce::Image artImage (const juce::String& fileName);

// The same, for decoding in the background: a photograph's decoding stops
// early, giving an invalid image that is not cached, once `cancelled` is set.
juce::Image artImage (const juce::String& fileName, const std::atomic<bool>& cancelled);

// Gives back the decoded art that nothing outside the cache holds any more;
// called when an editor closes.
void releaseUnusedArt();

// Frame `frame` of a photograph made of `frameCount` equal frames side by
// side (a knob's filmstrip), at the density artImage gives: cut from the
// whole decoded strip when the cache has it, else decoded on its own, which
// costs a small part of the whole strip. Invalid for a missing resource.
juce::Image artFrame (const juce::String& fileName, int frame, int frameCount);

// An editor's claim on photographs at the stored double density, which it
// holds while it is painted at more than one screen pixel per canvas pixel
// (a scaled display, or a host's content scale). The art is decoded at that
// density while any editor in the process holds its claim: a second editor
// on a standard display then draws sharper art than it needs, never blurred.
class FullDensityClaim
{
public:
    explicit FullDensityClaim (bool needed = false) { set (needed); }
    ~FullDensityClaim() { set (false); }

    // Claims or gives back; true when that changed what the claim holds.
    bool set (bool needed);

private:
    bool held = false;

    JUCE_DECLARE_NON_COPYABLE (FullDensityClaim)
};

// The compiled-in layout document, parsed anew on each call.
juce::var embeddedLayoutDocument();

// The header's compare and history keys, placed by a document of their own
// beside the layout document, parsed anew on each call: "keys", an array of
// { id, label, center, size }, and "labels", their legends in the layout
// document's form.
juce::var embeddedHeaderDocument();

// The original file names of every image resource, largest data first.
juce::StringArray artImageNames();

// Element i of a JSON array such as a "center"; 0 when the array or the
// element is missing (the framework's own indexing dereferences a missing
// array).
double arrayNumber (const juce::var& array, int index);

// The rectangle of a "regions" entry, [x, y, w, h] in canvas pixels; empty
// when the entry is missing.
juce::Rectangle<int> regionRectangle (const juce::var& regions, const juce::String& id);

// Canvas-pixel rectangle of a layout centre [x, y] and size [w, h]; each edge
// and extent is rounded on its own, halves to even.
juce::Rectangle<int> world (const juce::var& center, const juce::var& size);
} // namespace hardware
