#include "ModSineTable.h"

#include <cmath>

namespace bv::Vorn
{
ModSineTable::ModSineTable()
    : values ((size_t) size + 1)
{
    // The step is 2 pi / size in single precision, and so is the product.
    constexpr float step = 0.00019174760f;

    for (int i = 0; i < size; ++i)
        values[(size_t) i] = std::sin ((float) i * step);

    values[(size_t) size] = values[0];
}
} // namespace bv::Vorn
