#include "FiniteParameterChoice.h"

#include <cmath>

namespace bv::pluginCore
{
void FiniteParameterChoice::valueChanged (int)
{
    // A NaN gives no index at all; the host and the state would see it as it is.
    auto& parameter = static_cast<juce::AudioProcessorParameter&> (*this);

    if (std::isnan (parameter.getValue()))
        parameter.setValue (parameter.getDefaultValue());
}
} // namespace bv::pluginCore
