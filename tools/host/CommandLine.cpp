/*
 * Splits the program's arguments into a command, positional arguments and options, and gives the
 * commands the means to check and read them. The parser fills one ordered list of name and value
 * pairs; the validity check and both lookups read that same list, so they are useful only after a
 * successful parse. Values stay text until a caller runs them through the number parsers.
 */
#include "CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace
{
// An option missing from this list is rejected as unknown, so a new one must be added here before
// a command can read it.
const juce::StringArray singleOptions { "--block", "--program", "--preset", "--save", "--load", "--width", "--scale", "--input", "--seconds", "--where", "--only" };
const juce::String repeatableOption = "--set";
} // namespace

juce::Result CommandLine::parse (const juce::StringArray& arguments, CommandLine& result)
{
    result = {};

    if (arguments.isEmpty())
        return juce::Result::fail ("no command given (try: quillarex-host help)");

    result.command = arguments[0];

    // Starts at 1 because the first argument is the command whatever it looks like, which is how
    // "--help" can be one.
    for (int i = 1; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];

        if (! argument.startsWith ("--"))
        {
            result.positional.add (argument);
            continue;
        }

        if (argument != repeatableOption && ! singleOptions.contains (argument))
            return juce::Result::fail ("unknown option " + argument);

        if (i + 1 >= arguments.size())
            return juce::Result::fail ("option " + argument + " needs a value");

        if (argument != repeatableOption && result.option (argument).has_value())
            return juce::Result::fail ("option " + argument + " given twice");

        // Takes the next argument unseen, so a value may itself begin with dashes, and steps past
        // it.
        result.options.emplace_back (argument, arguments[++i]);
    }

    return juce::Result::ok();
}

juce::Result CommandLine::expect (int positionalCount, const juce::StringArray& allowedOptions, const char* usage) const
{
    for (const auto& [name, value] : options)
        if (! allowedOptions.contains (name))
            return juce::Result::fail ("option " + name + " does not apply to " + command + "; usage: " + usage);

    if (positional.size() != positionalCount)
        return juce::Result::fail (juce::String ("usage: ") + usage);

    return juce::Result::ok();
}

std::optional<juce::String> CommandLine::option (const juce::String& name) const
{
    for (const auto& [optionName, value] : options)
        if (optionName == name)
            return value;

    return std::nullopt;
}

juce::StringArray CommandLine::repeatedOption (const juce::String& name) const
{
    juce::StringArray values;

    for (const auto& [optionName, value] : options)
        if (optionName == name)
            values.add (value);

    return values;
}

juce::File fileArgument (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

std::optional<double> parseNumber (const juce::String& text)
{
    const auto trimmed = text.trim().toStdString();

    // Without this, empty text would pass the end check below and count as 0.
    if (trimmed.empty())
        return std::nullopt;

    char* end = nullptr;
    errno = 0;
    const auto value = std::strtod (trimmed.c_str(), &end);

    // Rejects trailing text such as "12x", values out of range, and the words "inf" and "nan",
    // which strtod accepts.
    if (end != trimmed.c_str() + trimmed.size() || errno == ERANGE || ! std::isfinite (value))
        return std::nullopt;

    return value;
}

std::optional<int> parseInteger (const juce::String& text)
{
    const auto value = parseNumber (text);

    // The limit keeps the cast within int: "3.0" gives 3, while "2.5" and "2e9" give nothing.
    if (! value.has_value() || *value != std::floor (*value) || std::abs (*value) > 1.0e9)
        return std::nullopt;

    return static_cast<int> (*value);
}
