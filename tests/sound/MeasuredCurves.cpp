/*
 * Runs the host's measure command into a scratch folder and parses each CSV file it leaves there
 * into a table keyed by file name. Tests then pick a column by heading or look for the point where
 * one passes a level.
 */
#include "MeasuredCurves.h"

#include "HostRunner.h"

#include <gtest/gtest.h>

#include <cmath>

const std::vector<double>& MeasuredTable::curve (const juce::String& heading) const
{
    // Static because a reference to it is returned; a missing heading fails the test but still
    // yields a valid, empty vector.
    static const std::vector<double> missing;
    const auto found = curves.find (heading);
    EXPECT_NE (found, curves.end()) << "no measured curve \"" << heading << "\"";
    return found != curves.end() ? found->second : missing;
}

namespace
{
MeasuredTable readTable (const juce::File& file)
{
    juce::StringArray lines;
    lines.addLines (file.loadFileAsString());
    lines.removeEmptyStrings();

    MeasuredTable table;
    table.headings.addTokens (lines[0], ",", "");
    // With the x heading gone, heading 0 belongs to cell 1, hence the column + 1 below.
    table.headings.remove (0);

    for (int row = 1; row < lines.size(); ++row)
    {
        juce::StringArray cells;
        cells.addTokens (lines[row], ",", "");
        table.x.push_back (cells[0].getDoubleValue());

        for (int column = 0; column < table.headings.size(); ++column)
            table.curves[table.headings[column]].push_back (cells[column + 1].getDoubleValue());
    }

    return table;
}
} // namespace

std::map<juce::String, MeasuredTable> measure (const juce::String& name)
{
    const ScratchFolder scratch;
    const auto run = runHost ({ "measure", bundlePath(), scratch.path ("curves"), "--only", name });
    EXPECT_EQ (run.exitCode, 0) << run.err.joinIntoString ("\n");

    std::map<juce::String, MeasuredTable> tables;

    for (const auto& file : scratch.file ("curves").findChildFiles (juce::File::findFiles, false, "*.csv"))
        tables[file.getFileNameWithoutExtension()] = readTable (file);

    EXPECT_FALSE (tables.empty()) << "measure " << name << " wrote no table";
    return tables;
}

// Needs positive x values; gives NaN when no step rises from below the level to it or above.
double risingCrossing (const std::vector<double>& x, const std::vector<double>& y, double level)
{
    for (size_t i = 1; i < x.size(); ++i)
        if (y[i - 1] < level && y[i] >= level)
        {
            // From (100, -2) to (200, 2) with level 0 the share is 0.5, giving about 141.4, the
            // geometric mean.
            const auto share = (level - y[i - 1]) / (y[i] - y[i - 1]);
            return std::exp (std::log (x[i - 1]) + share * (std::log (x[i]) - std::log (x[i - 1])));
        }

    return std::nan ("");
}
