#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

// One CSV table written by `quillarex-host measure`: the x values and one
// column of y values per curve heading.
struct MeasuredTable
{
    std::vector<double> x;
    std::map<juce::String, std::vector<double>> curves;
    juce::StringArray headings; // in file order, without the x heading

    const std::vector<double>& curve (const juce::String& heading) const;
};

// Runs `quillarex-host measure --only NAME` on the built bundle and reads the
// tables it wrote, by table name (the CSV file name without extension).
// Fails the calling test when the command fails.
std::map<juce::String, MeasuredTable> measure (const juce::String& name);

// The x at which `y` first crosses `level` going up, interpolated on a log x axis.
double risingCrossing (const std::vector<double>& x, const std::vector<double>& y, double level);
