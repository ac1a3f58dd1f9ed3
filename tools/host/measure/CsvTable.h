#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace measure
{
// One curve family: a shared first column (the x axis) and one column per curve.
class CsvTable
{
public:
    CsvTable (juce::String name, juce::String xColumn, std::vector<double> xValues);

    void addColumn (const juce::String& heading, const std::vector<double>& values);

    // Writes NAME.csv into `folder`: a heading row, then one row per x value.
    juce::Result write (const juce::File& folder) const;

    const juce::String name;

private:
    juce::StringArray headings;
    std::vector<std::vector<double>> columns;
};
} // namespace measure
