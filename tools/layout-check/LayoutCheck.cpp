// quillarex-layout-check [LAYOUT.json]
//
// Checks a layout document, the compiled-in one when no file is given: that
// it is strict JSON with well-formed scale, legend and knob entries, and that
// its printed scales and legends have room to breathe. Prints one line per
// problem and exits with 0 only when there is none.
#include <editor/art/ArtResources.h>
#include <editor/scales/ScaleClearance.h>

#include <iostream>

namespace
{
// Reads one byte more than a layout document may have, no further, so that
// an endless file such as a device cannot hang the check.
bool readBounded (const juce::File& file, juce::MemoryBlock& contents)
{
    juce::FileInputStream stream (file);
    if (stream.failedToOpen())
        return false;

    stream.readIntoMemoryBlock (contents, (ssize_t) hardware::maximumLayoutDocumentBytes + 1);
    return true;
}

juce::StringArray problemsOf (const char* path)
{
    juce::MemoryBlock contents;

    if (path == nullptr)
    {
        int size = 0;
        const auto* data = hardware::artResource ("native-layout.json", size);
        contents.append (data, (size_t) size);
    }
    else
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (path));

        if (! file.existsAsFile())
            return { "Layout document not found: " + file.getFullPathName() };
        if (! readBounded (file, contents))
            return { "Layout document cannot be read: " + file.getFullPathName() };
    }

    return hardware::layoutFileProblems (contents.getData(), contents.getSize());
}
} // namespace

int main (int argc, char** argv)
{
    if (argc > 2)
    {
        std::cerr << "usage: quillarex-layout-check [LAYOUT.json]\n";
        return 2;
    }

    // Legend and number boxes are measured with the hardware font.
    juce::ScopedJuceInitialiser_GUI gui;

    const auto problems = problemsOf (argc == 2 ? argv[1] : nullptr);
    for (const auto& line : problems)
        std::cout << line << "\n";

    return problems.isEmpty() ? 0 : 1;
}
