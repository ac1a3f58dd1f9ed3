#pragma once

#include "CsvTable.h"
#include "Rig.h"

#include <functional>
#include <vector>

namespace measure
{
// One named measurement: the curve families it writes, each a CSV table.
struct Curves
{
    const char* name;
    const char* summary;
    std::function<std::vector<CsvTable> (Rig&)> measure;
};

// Every measurement, in the order the documentation shows them.
const std::vector<Curves>& allCurves();
} // namespace measure
