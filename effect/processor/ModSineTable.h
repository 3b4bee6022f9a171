#pragma once

#include <vector>

namespace bv::Vorn
{
/** One cycle of the Mod stage's sine, with a guard entry for interpolation. The same for every
    instance, so one table serves the whole process (through juce::SharedResourcePointer). */
struct ModSineTable
{
    static constexpr int size = 32768;

    ModSineTable();

    std::vector<float> values; // size + 1 entries
};
} // namespace bv::Vorn
