// The About overlay: its bands at any size (the domain narrowed to its text at the size it is
// drawn at, also after a resize), its texts and colours, and what a click does where.
#include "LookImages.h"
#include "MouseDriver.h"
#include "VornLookFixture.h"

#include "effect/editor/AboutComponent.h"
#include "effect/editor/VornAudioProcessorEditor.h"
#include "effect/processor/VornAudioProcessor.h"

#include "shared/platform/DesktopLauncher.h"

#include <cmath>

using bv::Vorn::AboutComponent;
using bv::Vorn::VornAudioProcessor;
using juce::Rectangle;

namespace
{
/** The width the domain's text takes in the font the look draws the label with at a height. */
int domainTextWidth (bv::pluginCore::LookAndFeel& look, const juce::String& text, int labelHeight)
{
    const auto font = look.textFont.withHeight (0.8f * (float) labelHeight);
    return (int) std::ceil (font.getStringWidthFloat (text));
}

struct AboutFixture : ::testing::Test
{
    vorn::test::ScopedVornLook look;
    VornAudioProcessor processor;
    AboutComponent about { processor };
};

struct AboutLayoutCase
{
    int width, height;
    Rectangle<int> year, name, version, linkBand;
};

void PrintTo (const AboutLayoutCase& c, std::ostream* os)
{
    *os << c.width << " x " << c.height;
}

struct AboutLayout : AboutFixture, ::testing::WithParamInterface<AboutLayoutCase>
{
};
} // namespace

TEST_P (AboutLayout, BandsAndTheDomainNarrowedToItsText)
{
    const auto& c = GetParam();
    about.setSize (c.width, c.height);

    EXPECT_EQ (about.yearLabel.getBounds(), c.year);
    EXPECT_EQ (about.nameLabel.getBounds(), c.name);
    EXPECT_EQ (about.versionLabel.getBounds(), c.version);

    // The link keeps the band's top and height, narrowed to its text and centred in the band.
    const auto link = about.linkLabel.getBounds();
    const int t = juce::jmin (domainTextWidth (look.lf, about.linkLabel.getText(), c.linkBand.getHeight()),
                              c.linkBand.getWidth());
    EXPECT_EQ (link, Rectangle<int> (c.linkBand.getX() + (c.linkBand.getWidth() - t) / 2, c.linkBand.getY(), t,
                                     c.linkBand.getHeight()));

    for (auto* label : { &about.yearLabel, &about.nameLabel, &about.versionLabel, &about.linkLabel })
    {
        EXPECT_GE (label->getWidth(), 0);
        EXPECT_GE (label->getHeight(), 0);
        EXPECT_TRUE (about.getLocalBounds().contains (label->getBounds()) || label->getBounds().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P (
    Sizes, AboutLayout,
    ::testing::Values (AboutLayoutCase { 920, 400, { 12, 370, 896, 18 }, { 12, 67, 896, 111 }, { 12, 166, 896, 30 },
                                         { 12, 208, 896, 30 } },
                       // Margins 0 and every band 0 pixels high: nothing negative.
                       AboutLayoutCase { 10, 5, { 0, 5, 10, 0 }, { 0, 0, 10, 0 }, { 0, 0, 10, 0 }, { 0, 0, 10, 0 } }));

TEST_F (AboutFixture, TheDomainIsMeasuredAtTheSizeItIsDrawnAtAfterEveryResize)
{
    // Each size after another: the label must fit the text as drawn at the new height, not at the
    // height it had before.
    for (const auto size : { juce::Point<int> (920, 400), juce::Point<int> (2300, 1000), juce::Point<int> (460, 200),
                             juce::Point<int> (1050, 457) })
    {
        about.setSize (size.x, size.y);
        const auto link = about.linkLabel.getBounds();
        EXPECT_EQ (link.getWidth(), domainTextWidth (look.lf, about.linkLabel.getText(), link.getHeight()))
            << size.toString();

        // Drawn: the pink text fills the label from edge to edge on one line, and nothing of it lies
        // outside the label.
        const auto image = about.createComponentSnapshot (about.getLocalBounds(), true, 1.0f);
        const auto isLinkInk = [] (juce::Colour c) { return c.getRed() > 0xc0 && c.getRed() - c.getGreen() > 0x18; };
        int left = image.getWidth(), right = -1;

        for (int y = link.getY(); y < link.getBottom(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (isLinkInk (image.getPixelAt (x, y)))
                {
                    left = juce::jmin (left, x);
                    right = juce::jmax (right, x);
                }

        ASSERT_GE (right, left) << size.toString();
        EXPECT_GE (left, link.getX()) << size.toString();
        EXPECT_LT (right, link.getRight()) << size.toString();
        EXPECT_GE (right - left + 1, (int) (0.9f * (float) link.getWidth())) << size.toString();
        vorn::test::savePngIfAsked (image, "about-" + juce::String (size.x));
    }
}

TEST_F (AboutFixture, TextsAndColours)
{
    EXPECT_EQ (about.nameLabel.getText(), "VORN");
    EXPECT_EQ (about.versionLabel.getText(), processor.getVersionText());
    EXPECT_TRUE (about.versionLabel.getText().startsWith ("v" + processor.getVersionString() + " - "));
    EXPECT_EQ (about.yearLabel.getText(), juce::String (juce::CharPointer_UTF8 ("\xc2\xa9 2021 Belvik")));
    EXPECT_EQ (about.linkLabel.getText(), juce::URL (VornAudioProcessor::getMakerUrl()).getDomain());
    EXPECT_EQ (about.linkLabel.getText(), "belvik.example");

    for (auto* label : { &about.nameLabel, &about.versionLabel, &about.yearLabel, &about.linkLabel })
        EXPECT_TRUE (label->getName().isEmpty());

    EXPECT_EQ (about.yearLabel.getJustificationType(), juce::Justification::bottomRight);

    EXPECT_EQ (about.backgroundColour.getARGB(), 0xff3a3a3au);
    EXPECT_EQ (about.nameLabel.findColour (juce::Label::textColourId).getARGB(), 0xffffcad2u);
    EXPECT_EQ (about.versionLabel.findColour (juce::Label::textColourId).getARGB(), 0xffcdcdcdu);
    EXPECT_EQ (about.yearLabel.findColour (juce::Label::textColourId).getARGB(), 0xffcdcdcdu);
    EXPECT_EQ (about.linkLabel.findColour (juce::Label::textColourId).getARGB(), 0xffffcad2u);

    // Drawn over the whole overlay, the year line at the bottom right in its grey.
    about.setSize (920, 400);
    const auto image = about.createComponentSnapshot (about.getLocalBounds(), true, 1.0f);
    EXPECT_PIXEL (image, 2, 2, 0xff3a3a3a);
    EXPECT_PIXEL (image, 917, 397, 0xff3a3a3a);
    const auto year = about.yearLabel.getBounds();
    const auto grey = [] (juce::Colour c) { return c.getRed() > 0xa0 && std::abs (c.getRed() - c.getBlue()) < 4; };
    EXPECT_GT (vorn::test::countPixels (image, year.withTrimmedLeft (year.getWidth() / 2), grey), 20);
    EXPECT_EQ (vorn::test::countPixels (image, year.withTrimmedRight (year.getWidth() / 2), grey), 0);
}

TEST (AboutWithoutVornsLook, KeepsItsOwnBackground)
{
    VornAudioProcessor processor;
    AboutComponent about { processor };
    EXPECT_EQ (about.backgroundColour.getARGB(), 0xff111111u);

    about.setSize (100, 50);
    const auto image = about.createComponentSnapshot (about.getLocalBounds(), true, 1.0f);
    EXPECT_PIXEL (image, 50, 2, 0xff111111);
}

namespace
{
/** The whole editor in a window with the overlay showing, and a launcher that only records. */
struct AboutClicks : ::testing::Test
{
    AboutClicks()
    {
        processor.settings->settingsTree.setProperty ("checkForUpdates", "0", nullptr);
        editor.reset (dynamic_cast<bv::Vorn::VornAudioProcessorEditor*> (processor.createEditor()));
        window = std::make_unique<vorn::test::TestWindow> (*editor, juce::Point<int> (20, 20));
    }

    ~AboutClicks() override
    {
        window.reset();
        editor.reset();
        processor.settings->settingsTree.removeAllProperties (nullptr);
    }

    void clickOnOverlay (juce::Point<int> point)
    {
        auto& about = editor->aboutOverlay;
        about.setVisible (true);
        // The overlay lies in front of everything, the resizer included; only the domain takes
        // clicks of its own.
        const auto onLink = about.linkLabel.getBounds().contains (point);
        ASSERT_EQ (editor->getComponentAt (point), onLink ? static_cast<juce::Component*> (&about.linkLabel) : &about)
            << point.toString();
        mouse.move (*editor, point.toFloat());
        mouse.click (*editor, point.toFloat());
    }

    VornAudioProcessor processor;
    std::unique_ptr<bv::Vorn::VornAudioProcessorEditor> editor;
    std::unique_ptr<vorn::test::TestWindow> window;
    vorn::test::MouseDriver mouse;
    juce::StringArray opened;
    bv::platform::DesktopLauncher::ScopedOverride launcher { [this] (const juce::String& argument)
                                                             {
                                                                 opened.add (argument);
                                                                 return true;
                                                             } };
};
} // namespace

TEST_F (AboutClicks, ADomainClickOpensTheMakersAddressAndHides)
{
    const auto link = editor->aboutOverlay.linkLabel.getBounds();
    clickOnOverlay (link.getCentre());

    EXPECT_EQ (opened, juce::StringArray (VornAudioProcessor::getMakerUrl()));
    EXPECT_FALSE (editor->aboutOverlay.isVisible());

    // Near its ends, still on the text.
    for (const auto point : { link.getTopLeft() + juce::Point<int> (1, 1), link.getBottomRight() - juce::Point<int> (2, 2) })
    {
        opened.clear();
        clickOnOverlay (point);
        EXPECT_EQ (opened.size(), 1) << point.toString();
        EXPECT_FALSE (editor->aboutOverlay.isVisible());
    }
}

TEST_F (AboutClicks, AnyOtherClickOnlyHides)
{
    const auto& about = editor->aboutOverlay;
    const auto link = about.linkLabel.getBounds();

    const juce::Point<int> elsewhere[] = {
        link.getCentre().withX (link.getX() - 4),     // beside the domain, inside its band
        link.getCentre().withX (link.getRight() + 3), // on the other side
        about.nameLabel.getBounds().getCentre(),
        about.versionLabel.getBounds().getCentre(),
        about.yearLabel.getBounds().getCentre().withX (about.yearLabel.getRight() - 10),
        { 5, 5 },                                                       // over the logo
        { editor->getWidth() - 3, editor->getHeight() - 3 },            // over the corner resizer
        { editor->getWidth() / 2, editor->getHeight() - 10 },           // over the footer
    };

    for (const auto point : elsewhere)
    {
        clickOnOverlay (point);
        EXPECT_TRUE (opened.isEmpty()) << point.toString();
        EXPECT_FALSE (about.isVisible()) << point.toString();
    }

    // Hidden, it takes no clicks: the panel under it gets them again.
    EXPECT_NE (editor->getComponentAt (link.getCentre()), &about.linkLabel);
}
