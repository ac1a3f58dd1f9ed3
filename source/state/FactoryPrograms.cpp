/*
 * Keeps the factory programs in a fixed table and gives out its size and its entries by index.
 */
#include "FactoryPrograms.h"

#include <iterator>

namespace factoryPrograms
{
namespace
{
// A program's position is its identity: sessions store the index, and preset origins carry it as
// "factory:2". Reordering would make saved sessions point to another program.
const Program programs[] {
    { "Warm Lead", {} },
    { "Clean Detail",
      { { "preMode", 2 }, { "drive", 8 }, { "tape", 0 }, { "compMode", 1 },
        { "comp", 20 }, { "clarity", 0.5f }, { "top", 1 }, { "air", 8 },
        { "makeup", 0.5f } } },
    { "Forward Lead",
      { { "preMode", 1 }, { "drive", 30 }, { "tape", 18 }, { "compMode", 0 },
        { "comp", 52 }, { "makeup", 3 }, { "body", 1.5f }, { "clarity", 2 },
        { "top", 2 }, { "ds", 45 }, { "air", 22 } } },
    { "Crush / Stress",
      { { "preMode", 1 }, { "drive", 85 }, { "tape", 75 }, { "compMode", 2 },
        { "comp", 85 }, { "makeup", 6 }, { "clarity", 3 }, { "top", 3 },
        { "ds", 65 }, { "air", 50 }, { "output", -3 } } },
};
} // namespace

int count() { return (int) std::size (programs); }

// Does no range check; setCurrentProgram() and getProgramName() test the index first.
const Program& at (int index) { return programs[index]; }
} // namespace factoryPrograms
