// Feeds arbitrary bytes through the layout document check, as
// quillarex-layout-check does with a file from outside: reading (size,
// encoding, JSON syntax, entries), then the clearance check; a document that
// is accepted is also printed, as the editor prints its scales and legends.
#include "FuzzSupport.h"
#include "editor/scales/ScaleClearance.h"
#include "editor/scales/ScalePrint.h"

using namespace fuzzSupport;

namespace
{
void expectOneLineEach (const juce::StringArray& problems)
{
    for (const auto& line : problems)
        expect (line.isNotEmpty() && ! line.containsAnyOf ("\r\n"), "one problem per line");
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    initialiseFramework();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::StringArray problems;
    const auto document = hardware::readLayoutDocument (data, size, problems);
    expectOneLineEach (problems);

    if (! problems.isEmpty())
    {
        expect (document.isVoid(), "a refused document is not returned");
        return 0;
    }

    juce::String clearance;
    const bool valid = hardware::scaleClearancesValid (document["layout"], clearance);
    expect (valid == clearance.isEmpty(), "valid exactly when nothing was reported");
    expect (clearance.isEmpty() || clearance.endsWithChar ('\n'), "every clearance line ends in a newline");

    // A small editor; the model and the body frequency option vary with the input.
    // One image for all inputs, cleared each time: a fresh one was mapped and
    // unmapped by the sanitizer's allocator on every input.
    static juce::Image image (juce::Image::ARGB, 233, 135, true);
    image.clear (image.getBounds());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::translation (-68.0f, -100.0f).scaled (233.0f / 1864.0f));
    hardware::paintLegendsAndScales (g, document["layout"], (int) (size % 3), (int) (size % 7));
    return 0;
}
