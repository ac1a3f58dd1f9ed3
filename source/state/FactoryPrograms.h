#pragma once

#include <initializer_list>

// The factory programs: each starts from all defaults and sets a few
// parameters, by ID, in plain units (percent, dB, choice index).
namespace factoryPrograms
{
struct Value
{
    const char* id;
    float value;
};

struct Program
{
    const char* name;
    std::initializer_list<Value> values; // the order of the change gestures a host records
};

int count();

// The program at index, which must be below count().
const Program& at (int index);
} // namespace factoryPrograms
