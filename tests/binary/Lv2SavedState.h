#pragma once

#include "Lv2TestHost.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace vorn::test
{
/** The plug-in's own state element in the state the host saves for an instance (the framework's
    state string, a binary XML blob in the framework's base-64 form); nothing when it is missing or
    unreadable. */
std::unique_ptr<juce::XmlElement> savedStateXml (Lv2TestHost::Instance& instance);
} // namespace vorn::test
