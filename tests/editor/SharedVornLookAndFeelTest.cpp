// The process-wide Vorn look: made the default by the first holder, kept while any holder lives,
// reset and destroyed with the last.
#include "VornLookFixture.h"

#include "effect/editor/SharedVornLookAndFeel.h"

#include <memory>

using bv::Vorn::SharedVornLookAndFeel;
using vorn::test::defaultVornLook;

namespace
{
using Holder = juce::SharedResourcePointer<SharedVornLookAndFeel>;
} // namespace

TEST (SharedVornLookAndFeel, DefaultWhileAnyHolderLives)
{
    ASSERT_EQ (defaultVornLook(), nullptr);

    auto first = std::make_unique<Holder>();
    EXPECT_EQ (defaultVornLook(), &(*first)->lookAndFeel);

    auto second = std::make_unique<Holder>();
    EXPECT_EQ (&(*second)->lookAndFeel, &(*first)->lookAndFeel);
    EXPECT_EQ (first->getReferenceCount(), 2);

    // The first editor closes: the look stays the default, with its colours.
    const auto* shared = &(*second)->lookAndFeel;
    first.reset();
    EXPECT_EQ (defaultVornLook(), shared);

    juce::Slider slider;
    EXPECT_EQ (slider.findColour (juce::Slider::thumbColourId).getARGB(), 0xffffcad2u);

    // The last one closes: the framework's own default is back.
    second.reset();
    EXPECT_EQ (defaultVornLook(), nullptr);

    // A new editor makes a fresh look with the same scheme.
    Holder again;
    ASSERT_NE (defaultVornLook(), nullptr);
    EXPECT_EQ (defaultVornLook()->editorWidth, 100);
    EXPECT_EQ (defaultVornLook()->findColour (juce::Slider::trackColourId).getARGB(), 0xff585858u);
}

TEST (SharedVornLookAndFeel, SharesTheFontsWithTheLibraryLook)
{
    bv::pluginCore::LookAndFeel library;
    Holder product;
    EXPECT_EQ (&library.fonts.get(), &product->lookAndFeel.fonts.get());
    EXPECT_EQ (library.regularFont.getTypefacePtr(), product->lookAndFeel.regularFont.getTypefacePtr());
}
