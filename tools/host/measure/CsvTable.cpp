/*
 * Collects equally long columns of numbers under headings and saves them as comma-separated text.
 * The constructor supplies the x column, addColumn() places curves beside it, and write() turns
 * the columns into rows.
 */
#include "CsvTable.h"

namespace measure
{
CsvTable::CsvTable (juce::String tableName, juce::String xColumn, std::vector<double> xValues)
    : name (std::move (tableName))
{
    headings.add (xColumn);
    columns.push_back (std::move (xValues));
}

void CsvTable::addColumn (const juce::String& heading, const std::vector<double>& values)
{
    // Checked in debug builds only. write() indexes every column by the x column's row count, so
    // lengths must match.
    jassert (values.size() == columns.front().size());
    headings.add (heading);
    columns.push_back (values);
}

juce::Result CsvTable::write (const juce::File& folder) const
{
    juce::String text;
    text << headings.joinIntoString (",") << "\n";

    for (size_t row = 0; row < columns.front().size(); ++row)
    {
        juce::StringArray cells;

        // Fixed six decimals: 0.5 is written as 0.500000.
        for (const auto& column : columns)
            cells.add (juce::String (column[row], 6, false));

        text << cells.joinIntoString (",") << "\n";
    }

    const auto file = folder.getChildFile (name + ".csv");

    if (! file.replaceWithText (text, false, false, "\n"))
        return juce::Result::fail ("could not write " + file.getFullPathName());

    return juce::Result::ok();
}
} // namespace measure
