#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

// The parsed command line: a command, its positional arguments and its
// "--name value" options in the order given.
class CommandLine
{
public:
    static juce::Result parse (const juce::StringArray& arguments, CommandLine& result);

    // Fails with the usage line unless exactly `positionalCount` positional
    // arguments were given and every option given is one of `allowedOptions`.
    juce::Result expect (int positionalCount, const juce::StringArray& allowedOptions, const char* usage) const;

    std::optional<juce::String> option (const juce::String& name) const;
    juce::StringArray repeatedOption (const juce::String& name) const;

    juce::String command;
    juce::StringArray positional;

private:
    std::vector<std::pair<juce::String, juce::String>> options;
};

// A file named on the command line, relative to the working folder unless absolute.
juce::File fileArgument (const juce::String& path);

// Strict number parsing for command-line values: the whole text must be the number.
std::optional<double> parseNumber (const juce::String& text);
std::optional<int> parseInteger (const juce::String& text);
