#pragma once

#include "shared/editor/GenericComponentAnimator.h"

#include <utility>

namespace bv::pluginCore
{
/** A component of type T with a mouse animator. The animator starts unattached: whoever builds
    the control attaches it, usually to the control itself (animator.attachTo (&control)). */
template <typename T>
class AnimatedComponent : public T, public GenericComponentAnimator
{
public:
    template <typename... Args>
    explicit AnimatedComponent (Args&&... args) : T (std::forward<Args> (args)...)
    {
    }

    ~AnimatedComponent() override = default;
};
} // namespace bv::pluginCore
