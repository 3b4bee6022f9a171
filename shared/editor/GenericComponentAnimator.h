#pragma once

#include "shared/editor/ComponentMouseAnimator.h"

namespace bv::pluginCore
{
/** What an animated control carries: drawing code finds its animator with
    dynamic_cast<const GenericComponentAnimator*> (&control) and reads
    animator.getHoverProgress (control). */
class GenericComponentAnimator
{
public:
    ComponentMouseAnimator animator;
};
} // namespace bv::pluginCore
