#include "PresetFileAccess.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace presetFileAccess
{
bool isRegularFile (const juce::File& file)
{
    // Asks for the type without opening: opening a named pipe for reading blocks until a writer appears.
    std::error_code error;
    return std::filesystem::is_regular_file (std::filesystem::u8path (file.getFullPathName().toStdString()), error);
}

juce::MemoryBlock readRegularFile (const juce::File& file, size_t maximumBytes)
{
    juce::MemoryBlock contents;

    if (isRegularFile (file))
    {
        juce::FileInputStream in (file);
        if (in.openedOk())
            in.readIntoMemoryBlock (contents, (ssize_t) maximumBytes);
    }

    return contents;
}

namespace
{
bool renameOver (const juce::File& source, const juce::File& target)
{
   #if JUCE_WINDOWS
    return source.replaceFileIn (target);
   #else
    // rename() swaps the name atomically and, unlike a move that deletes the
    // target first, refuses to replace a folder and never loses the old file.
    return std::rename (source.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
   #endif
}

bool writeCompletely (const juce::File& file, const void* data, size_t size)
{
    {
        juce::FileOutputStream out (file);
        if (! out.openedOk() || ! out.write (data, size))
            return false;

        out.flush(); // also syncs to disk
        if (out.getStatus().failed())
            return false;
    }

    // A short write (disk full, file size limit) can go unreported by the stream.
    return file.getSize() == (juce::int64) size;
}
} // namespace

bool replaceWithBytes (const juce::File& target, const void* data, size_t size)
{
    // Hidden and without the preset extension, so a leftover never shows up as a preset.
    const auto temporary = target.getParentDirectory()
                               .getNonexistentChildFile ("." + target.getFileName() + "-saving", ".tmp", false);

    if (writeCompletely (temporary, data, size) && renameOver (temporary, target))
        return true;

    temporary.deleteFile();
    return false;
}
} // namespace presetFileAccess
