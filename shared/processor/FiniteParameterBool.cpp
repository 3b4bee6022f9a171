#include "FiniteParameterBool.h"

#include <cmath>

namespace bv::pluginCore
{
void FiniteParameterBool::valueChanged (bool)
{
    // A NaN reads as off, but the host and the state would see it as it is.
    auto& parameter = static_cast<juce::AudioProcessorParameter&> (*this);

    if (std::isnan (parameter.getValue()))
        parameter.setValue (parameter.getDefaultValue());
}
} // namespace bv::pluginCore
