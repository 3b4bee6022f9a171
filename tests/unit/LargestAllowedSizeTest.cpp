// A host may give the editor's window any size. The format wrappers then size the editor with the
// largest size it allows inside that window: at its ratio, within its limits, never past an edge.
#include "shared/editor/LargestAllowedSize.h"

#include <gtest/gtest.h>

namespace
{
using bv::pluginCore::getLargestAllowedSizeWithin;

struct Fit
{
    int windowWidth, windowHeight;
    int width, height;
};

class LargestAllowedSize : public ::testing::TestWithParam<Fit>
{
protected:
    // The editor's limits: 200 x 200 to 1920 x 990 (a 1920 x 1080 display less the editor's
    // margin), ratio 2.3, so that its smallest size is 460 x 200.
    void SetUp() override
    {
        constrainer.setSizeLimits (200, 200, 1920, 990);
        constrainer.setFixedAspectRatio (2.3);
    }

    juce::ComponentBoundsConstrainer constrainer;
};

TEST_P (LargestAllowedSize, KeepsTheRatioInsideTheWindow)
{
    const auto& fit = GetParam();

    EXPECT_EQ (getLargestAllowedSizeWithin (&constrainer, fit.windowWidth, fit.windowHeight),
               juce::Rectangle<int> (fit.width, fit.height));
}

INSTANTIATE_TEST_SUITE_P (Windows,
                          LargestAllowedSize,
                          ::testing::Values (Fit { 1050, 457, 1050, 457 },  // at the ratio, as rounded: unchanged
                                             Fit { 1200, 700, 1200, 522 },  // taller: the width decides
                                             Fit { 1600, 560, 1288, 560 },  // wider: the height decides
                                             Fit { 1500, 666, 1500, 652 },  // a little taller
                                             Fit { 1288, 561, 1288, 560 },  // one pixel off: rounds inside
                                             Fit { 2500, 1200, 1920, 835 }, // beyond the largest size
                                             Fit { 300, 150, 460, 200 },    // below the smallest size
                                             Fit { 500, 150, 460, 200 })); // too low for the smallest

TEST (LargestAllowedSizeWithoutRatio, StaysWithinTheLimitsOnly)
{
    juce::ComponentBoundsConstrainer constrainer;
    constrainer.setSizeLimits (200, 200, 1920, 990);

    EXPECT_EQ (getLargestAllowedSizeWithin (&constrainer, 1600, 560), juce::Rectangle<int> (1600, 560));
    EXPECT_EQ (getLargestAllowedSizeWithin (&constrainer, 100, 2000), juce::Rectangle<int> (200, 990));
    EXPECT_EQ (getLargestAllowedSizeWithin (nullptr, 1600, 560), juce::Rectangle<int> (1600, 560));
}
} // namespace
