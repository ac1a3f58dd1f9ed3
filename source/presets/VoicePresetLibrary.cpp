#include "VoicePresetLibrary.h"

#include "../state/StateTree.h"
#include "../state/UntrustedXml.h"
#include "PresetFileAccess.h"

#include <charconv>
#include <cmath>

namespace
{

constexpr const char* rootTag = "QuillarexPreset";
constexpr int formatVersion = 1;

// Range tolerance: the plain values are written as the float the parameter holds.
constexpr double rangeTolerance = 0.0001;

// A decimal number with nothing around it but white space, read the same in
// every locale (a host may have set one whose decimal point is a comma).
bool readDecimal (const juce::String& text, double& number)
{
    const auto trimmed = text.trim().toStdString();
    const char* first = trimmed.data();
    const char* const last = first + trimmed.size();

    if (first != last && *first == '+' && first + 1 != last && first[1] != '-' && first[1] != '+')
        ++first; // the C conversion accepts a leading plus sign

    const auto [end, error] = std::from_chars (first, last, number);
    return first != last && error == std::errc() && end == last && std::isfinite (number);
}

// The file name up to its last '.': a name that starts with its only dot
// (".qxpreset") has an empty stem, unlike the framework's reading of it.
juce::String stem (const juce::File& file)
{
    const auto name = file.getFileName();
    return name.containsChar ('.') ? name.upToLastOccurrenceOf (".", false, false) : name;
}

// Checks every child of the settings in document order; an empty message means valid.
juce::String validationFailure (const juce::ValueTree& settings, const juce::AudioProcessorValueTreeState& parameters,
                                int parameterCount)
{
    juce::StringArray seen;

    for (const auto& child : settings)
    {
        const auto id = child["id"].toString();
        const auto* parameter = parameters.getParameter (id);

        if (! child.hasType ("PARAM") || parameter == nullptr || seen.contains (id))
            return "Preset settings are invalid";

        const auto range = parameter->getNormalisableRange();
        double value = 0.0;
        if (! readDecimal (child["value"].toString(), value)
            || value < (double) range.start - rangeTolerance
            || value > (double) range.end + rangeTolerance)
            return "Preset value is invalid";

        seen.add (id);
    }

    if (seen.size() < parameterCount)
        return "Preset settings are incomplete";

    return {};
}
} // namespace

VoicePresetLibrary::VoicePresetLibrary (VoiceProcessor& processorToUse, juce::File presetFolder)
    : processor (processorToUse), folder (std::move (presetFolder))
{
}

juce::File VoicePresetLibrary::defaultFolder()
{
    auto applicationData = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);

   #if JUCE_LINUX
    // Linux users move their configuration with this variable; the framework
    // reads it only from its own settings file.
    if (const auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
        juce::File::isAbsolutePath (configHome))
        applicationData = juce::File (configHome);
   #endif

    return applicationData.getChildFile ("Application Support")
        .getChildFile ("Fennoquart/Quillarex/Presets");
}

juce::Array<juce::File> VoicePresetLibrary::files() const
{
    juce::Array<juce::File> result;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + extension))
        if (presetFileAccess::isRegularFile (file))
            result.add (file);

    // Case ignored first; the exact comparison only keeps the order stable.
    std::sort (result.begin(), result.end(), [] (const juce::File& a, const juce::File& b)
    {
        const int order = a.getFullPathName().compareIgnoreCase (b.getFullPathName());
        return order != 0 ? order < 0 : a.getFullPathName() < b.getFullPathName();
    });

    return result;
}

juce::Result VoicePresetLibrary::load (const juce::File& file)
{
    // The size of a pipe or device says nothing; those read as empty, like a
    // missing file, and fail where a missing file does: as no preset at all.
    if (presetFileAccess::isRegularFile (file) && file.getSize() > maximumFileSize)
        return juce::Result::fail ("Preset file is too large");

    // One byte past the limit tells a file that grew since from one that fits.
    auto contents = presetFileAccess::readRegularFile (file, (size_t) maximumFileSize + 1);
    const auto size = contents.getSize();
    if ((juce::int64) size > maximumFileSize)
        return juce::Result::fail ("Preset file is too large");

    // The framework's text decoding reads one byte past a file that holds
    // nothing but a byte-order mark; a terminating zero keeps that in bounds.
    contents.append ("", 1);
    const auto document = untrustedXml::parse (juce::String::createStringFromData (contents.getData(), (int) size));
    if (document == nullptr || ! document->hasTagName (rootTag)
        || untrustedXml::wholeNumber (document->getStringAttribute ("version")) != formatVersion)
        return juce::Result::fail ("Not a Quillarex preset");

    const auto* settingsElement = document->getChildByName (stateTree::type);
    if (settingsElement == nullptr)
        return juce::Result::fail ("Preset has no settings");

    const auto settings = juce::ValueTree::fromXml (*settingsElement);
    const auto failure = validationFailure (settings, processor.parameters, processor.getParameters().size());
    if (failure.isNotEmpty())
        return juce::Result::fail (failure);

    // The same path as a host restoring a session, though not counted as one. Written from the tree, not
    // the parsed element: the framework's writer crashes on text followed by
    // an element with children, and the tree holds no text anyway.
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (*settings.createXml(), state);
    processor.restoreSettings (state.getData(), (int) state.getSize());
    processor.markPreset (stem (file), file.getFullPathName());
    processor.updateHostDisplay();
    return juce::Result::ok();
}

juce::Result VoicePresetLibrary::save (juce::File file)
{
    const auto name = file.getFileName();
    if (name.containsChar ('.') && ! name.fromLastOccurrenceOf (".", true, false).equalsIgnoreCase (extension))
        return juce::Result::fail ("Use the .qxpreset extension");

    file = file.getSiblingFile (stem (file) + extension);

    const auto presetName = stem (file).trim();
    if (presetName.isEmpty())
        return juce::Result::fail ("Choose a preset name");

    if (file.getParentDirectory().createDirectory().failed())
        return juce::Result::fail ("Could not create preset folder");

    auto settings = processor.parameters.copyState();
    settings.setProperty ("schema", 1, nullptr);
    settings.setProperty ("program", processor.currentProgram.load(), nullptr);
    settings.setProperty (stateTree::presetName, presetName, nullptr);
    settings.setProperty ("presetOrigin", file.getFullPathName(), nullptr);
    settings.setProperty (stateTree::presetSignature, processor.presetSignature(), nullptr);

    juce::XmlElement document (rootTag);
    document.setAttribute ("version", formatVersion);
    document.setAttribute ("name", presetName);
    document.addChildElement (settings.createXml().release());

    // The writer already ends lines with CR LF; normalising keeps that true whatever it does.
    const auto text = document.toString().replace ("\r\n", "\n").replace ("\n", "\r\n");
    if (! presetFileAccess::replaceWithBytes (file, text.toRawUTF8(), text.getNumBytesAsUTF8()))
        return juce::Result::fail ("Could not save preset");

    processor.markPreset (presetName, file.getFullPathName());
    return juce::Result::ok();
}

// From the published identity: the editor asks on every tick, while a host
// may be replacing the state tree on another thread.
juce::String VoicePresetLibrary::name() const
{
    return processor.presetIdentity().name;
}

bool VoicePresetLibrary::modified() const
{
    return processor.presetIdentity().signature != processor.presetSignature();
}

void VoicePresetLibrary::newPreset()
{
    processor.setCurrentProgram (0);
    processor.markPreset ("Untitled", "new");
}
