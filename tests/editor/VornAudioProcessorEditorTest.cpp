// The product editor as a whole: its size rules, the look it shares with other open editors and
// the order it lets go of looks in, the logo's colours, the About overlay opened from the header,
// its colours however it was built, and closing it with a menu open.
#include "LookImages.h"
#include "MessageLoop.h"
#include "MouseDriver.h"
#include "VornLookFixture.h"

#include "effect/editor/VornAudioProcessorEditor.h"
#include "effect/processor/VornAudioProcessor.h"

#include <memory>

using bv::Vorn::VornAudioProcessor;
using bv::Vorn::VornAudioProcessorEditor;
using vorn::test::defaultVornLook;

namespace
{
/** A processor whose editor checks for no updates and leaves no settings behind. */
struct QuietProcessor : VornAudioProcessor
{
    QuietProcessor() { settings->settingsTree.setProperty ("checkForUpdates", "0", nullptr); }
    ~QuietProcessor() override { settings->settingsTree.removeAllProperties (nullptr); }
};

std::unique_ptr<VornAudioProcessorEditor> openEditor (VornAudioProcessor& processor)
{
    return std::unique_ptr<VornAudioProcessorEditor> (dynamic_cast<VornAudioProcessorEditor*> (processor.createEditor()));
}

/** Counts a region's pixels of exactly one colour. */
int pixelsOf (const juce::Image& image, juce::Rectangle<int> area, juce::uint32 argb)
{
    return vorn::test::countPixels (image, area, [argb] (juce::Colour c) { return c.getARGB() == argb; });
}
} // namespace

TEST (VornEditorSize, LimitsRatioAndDefaultSize)
{
    QuietProcessor processor;
    auto editor = openEditor (processor);
    ASSERT_NE (editor, nullptr);

    const auto limits = editor->getSizeLimits();
    EXPECT_EQ (limits.minimumWidth, 200);
    EXPECT_EQ (limits.minimumHeight, 200);
    EXPECT_EQ (limits.maximumWidth, 10000);
    EXPECT_EQ (limits.maximumHeight, 10000);
    EXPECT_DOUBLE_EQ (editor->getFixedAspectRatio(), 2.3);

    // Opened with nothing stored: 1050 wide at the ratio.
    EXPECT_EQ (editor->getBounds().getWidth(), 1050);
    EXPECT_EQ (editor->getBounds().getHeight(), 457);

    // What the constrainer makes of sizes asked for from outside.
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);

    struct Ask
    {
        int width, height;
    };

    for (const auto ask : { Ask { 100, 100 }, Ask { 460, 150 }, Ask { 1400, 520 }, Ask { 3000, 900 } })
    {
        auto bounds = juce::Rectangle<int> (0, 0, ask.width, ask.height);
        constrainer->checkBounds (bounds, editor->getBounds(), juce::Desktop::getInstance().getDisplays().getTotalBounds (true),
                                  false, false, true, true);
        EXPECT_GE (bounds.getWidth(), 200) << ask.width << " x " << ask.height;
        EXPECT_GE (bounds.getHeight(), 200) << ask.width << " x " << ask.height;
        EXPECT_NEAR ((double) bounds.getWidth() / bounds.getHeight(), 2.3, 0.01) << ask.width << " x " << ask.height;
    }
}

namespace
{
/** A window of its own that hears every change of the default look-and-feel, and records which
    looks still exist at that moment. */
struct LookWatcher : juce::Component
{
    LookWatcher()
    {
        setSize (10, 10);
        addToDesktop (juce::ComponentPeer::windowIsTemporary);
    }

    ~LookWatcher() override { removeFromDesktop(); }

    void lookAndFeelChanged() override
    {
        events.push_back ({ product != nullptr, library != nullptr, defaultVornLook() != nullptr });
    }

    struct Event
    {
        bool productLookAlive, libraryLookAlive, productLookIsDefault;
        bool operator== (const Event& o) const
        {
            return productLookAlive == o.productLookAlive && libraryLookAlive == o.libraryLookAlive
                && productLookIsDefault == o.productLookIsDefault;
        }
    };

    juce::WeakReference<juce::LookAndFeel> product, library;
    std::vector<Event> events;
};

void PrintTo (const LookWatcher::Event& e, std::ostream* os)
{
    *os << "{ product " << (e.productLookAlive ? "alive" : "gone") << ", library "
        << (e.libraryLookAlive ? "alive" : "gone") << (e.productLookIsDefault ? ", product is default" : "") << " }";
}
} // namespace

TEST (VornEditorLooks, SharedByTwoEditorsAndReleasedProductFirst)
{
    QuietProcessor first, second;
    auto editorOfFirst = openEditor (first);
    auto editorOfSecond = openEditor (second);

    auto* look = defaultVornLook();
    ASSERT_NE (look, nullptr);
    EXPECT_EQ (&editorOfFirst->getLookAndFeel(), look);
    EXPECT_EQ (&editorOfSecond->getLookAndFeel(), look);
    EXPECT_EQ (&editorOfFirst->editorLookAndFeel->lookAndFeel, &editorOfSecond->editorLookAndFeel->lookAndFeel);
    EXPECT_EQ (&editorOfFirst->sharedLookAndFeel->lookAndFeel, &editorOfSecond->sharedLookAndFeel->lookAndFeel);

    LookWatcher watcher;
    watcher.product = look;
    watcher.library = &editorOfSecond->sharedLookAndFeel->lookAndFeel;
    watcher.events.clear();

    // The first closes: the product look stays the default, with its colours.
    editorOfFirst.reset();
    EXPECT_TRUE (watcher.events.empty());
    EXPECT_EQ (defaultVornLook(), look);
    EXPECT_EQ (editorOfSecond->mainComponent.findColour (juce::Slider::thumbColourId).getARGB(), 0xffffcad2u);
    EXPECT_EQ (editorOfSecond->header.findColour (bv::pluginCore::PluginHeaderComponent::backgroundColourId).getARGB(),
               0xff373737u);

    // The last closes: its components first, then the product look (default reset, look deleted),
    // then the library's.
    editorOfSecond.reset();

    using Event = LookWatcher::Event;
    EXPECT_EQ (watcher.events, (std::vector<Event> { Event { true, true, false }, Event { false, true, false } }));
    EXPECT_EQ (watcher.product, nullptr);
    EXPECT_EQ (watcher.library, nullptr);
    EXPECT_EQ (defaultVornLook(), nullptr);
}

namespace
{
/** One editor at its default size in a window of the virtual display. */
struct ShownEditor : ::testing::Test
{
    ShownEditor()
    {
        editor = openEditor (processor);
        editor->setTopLeftPosition (20, 20);
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
    }

    ~ShownEditor() override
    {
        if (editor != nullptr)
        {
            // The pointer leaves, so no later test starts with a control hovered.
            mouse.move (*editor, { -500.0f, -500.0f });
            editor->removeFromDesktop();
            editor.reset();
        }
    }

    QuietProcessor processor;
    std::unique_ptr<VornAudioProcessorEditor> editor;
    vorn::test::MouseDriver mouse;
};
} // namespace

TEST_F (ShownEditor, TheLogoIsDrawnInThreeGreys)
{
    auto& header = editor->header;
    auto& logo = header.logoButton;
    const auto area = logo.getBounds();
    const auto centre = logo.getLocalBounds().getCentre().toFloat();

    // Idle, under the mouse, pressed: the header's background 0xff373737 contrasted by 0.8, 0.65
    // and 0.75.
    struct State
    {
        const char* name;
        juce::uint32 shown, notShown;
    };

    // The fill is the colour most of the logo's pixels have; the others are its antialiased edges
    // and the header's background.
    const auto probe = [&] (const State& state)
    {
        const auto image = header.createComponentSnapshot (header.getLocalBounds(), true, 1.0f);
        vorn::test::savePngIfAsked (image, juce::String ("logo-") + state.name);
        const auto shown = pixelsOf (image, area, state.shown);
        EXPECT_GT (shown, 200) << state.name;
        EXPECT_LT (pixelsOf (image, area, state.notShown), shown / 20) << state.name;
    };

    mouse.move (*editor, { 600.0f, 250.0f });
    probe ({ "idle", 0xffd7d7d7, 0xffb9b9b9 });

    mouse.move (logo, centre);
    probe ({ "over", 0xffb9b9b9, 0xffd7d7d7 });

    mouse.down (logo, centre);
    probe ({ "down", 0xffcdcdcd, 0xffd7d7d7 });
    mouse.up (logo, centre);
}

TEST_F (ShownEditor, LogoAndWordmarkShowTheAboutOverlayInFront)
{
    auto& about = editor->aboutOverlay;
    ASSERT_FALSE (about.isVisible());

    // Points of header, panel (a pink knob arc), footer and corner resizer, none of them drawn in
    // the overlay's colour.
    const auto before = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    const auto arc = editor->mainComponent.hiCutKnob.getBounds().translated (0, editor->mainComponent.getY());
    juce::Point<int> pink;

    for (int x = arc.getX(); x < arc.getRight() && pink.isOrigin(); ++x)
        if (before.getPixelAt (x, arc.getCentreY() - 10).getARGB() == 0xffffcad2u)
            pink = { x + 2, arc.getCentreY() - 10 };

    ASSERT_FALSE (pink.isOrigin());
    const juce::Point<int> probes[] = { { 250, 30 }, pink, { 500, 440 }, { 1045, 452 } };

    for (const auto p : probes)
        ASSERT_NE (before.getPixelAt (p.x, p.y).getARGB(), 0xff3a3a3au) << p.toString();

    for (auto* button : { &editor->header.logoButton, &editor->header.rightIconButton })
    {
        const auto centre = button->getLocalBounds().getCentre().toFloat();
        mouse.move (*button, centre);
        mouse.click (*button, centre);
        ASSERT_TRUE (about.isVisible()) << button->getName();

        // In front of header, panel, footer and the corner resizer: it takes the clicks there and
        // its background covers them.
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        vorn::test::savePngIfAsked (image, "about-over-editor");

        for (const auto p : probes)
        {
            EXPECT_EQ (editor->getComponentAt (p), &about) << p.toString();
            EXPECT_PIXEL (image, p.x, p.y, 0xff3a3a3a);
        }

        mouse.click (*editor, { 300.0f, 200.0f });
        EXPECT_FALSE (about.isVisible());
    }
}

TEST_F (ShownEditor, ClosingWithTheMenuOpenDismissesItBeforeAnyPartGoes)
{
    auto& nameButton = editor->header.presetsBar.nameButton;
    const auto centre = nameButton.getLocalBounds().getCentre().toFloat();
    mouse.move (nameButton, centre);
    mouse.click (nameButton, centre);

    // The menu opens inside the editor.
    juce::Component::SafePointer<juce::Component> menu;

    for (auto* child : editor->getChildren())
        if (child->isShowing() && child != &editor->mainComponent && child != &editor->header && child != &editor->footer
            && dynamic_cast<juce::ResizableCornerComponent*> (child) == nullptr)
            menu = child;

    ASSERT_NE (menu, nullptr);

    // What the menu looked like as the first part of the editor went.
    struct PartWatcher : juce::ComponentListener
    {
        void componentBeingDeleted (juce::Component&) override
        {
            if (! seen)
                menuShowingWhenPartsWent = menu != nullptr && menu->isVisible();

            seen = true;
        }

        juce::Component::SafePointer<juce::Component> menu;
        bool seen = false, menuShowingWhenPartsWent = true;
    } watcher;

    watcher.menu = menu;

    for (auto* part : { static_cast<juce::Component*> (&editor->aboutOverlay), static_cast<juce::Component*> (&editor->header),
                        static_cast<juce::Component*> (&editor->header.presetsBar.nameButton) })
        part->addComponentListener (&watcher);

    // Closed as a host closes it: destroyed while still in its window.
    editor.reset();

    EXPECT_TRUE (watcher.seen);
    EXPECT_FALSE (watcher.menuShowingWhenPartsWent);
    vorn::test::handlePostedMessages();
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus()) << "no menu is left open";
}

TEST (VornEditorColours, AnEditorBuiltWithoutTheHostsHelpLooksLikeOneFromCreateEditor)
{
    QuietProcessor viaHost, direct;

    auto fromHost = openEditor (viaHost);
    auto built = std::make_unique<VornAudioProcessorEditor> (direct);
    built->setSize (fromHost->getWidth(), fromHost->getHeight());

    for (auto* e : { fromHost.get(), built.get() })
        e->mainComponent.timerCallback();

    const auto a = fromHost->createComponentSnapshot (fromHost->getLocalBounds(), true, 1.0f);
    const auto b = built->createComponentSnapshot (built->getLocalBounds(), true, 1.0f);
    vorn::test::savePngIfAsked (b, "editor-built-directly");

    int differing = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

    EXPECT_EQ (differing, 0);

    // Two tones only where meant: the header's and the panel's.
    EXPECT_PIXEL (b, 600, 10, 0xff373737);
    EXPECT_PIXEL (b, 5, b.getHeight() / 2, 0xff3a3a3a);
}

namespace
{
/** Told about every repaint asked for anywhere inside the component it is set on: a child's
    request travels up through its parents. Draws nothing. */
struct RepaintCounter : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return ++requests, true; }
    bool invalidate (const juce::Rectangle<int>&) override { return ++requests, true; }
    void releaseResources() override {}

    int requests = 0;
};
} // namespace

TEST (VornEditorIdle, TimerTicksWithNothingChangedAskForNoRepaint)
{
    QuietProcessor processor;
    auto editor = openEditor (processor);

    // A first tick of each: the tooltip line shows its default text once.
    editor->mainComponent.timerCallback();
    editor->footer.tooltipDisplay.timerCallback();
    editor->moveDetector->timerCallback();

    juce::Component parent;
    parent.setSize (editor->getWidth(), editor->getHeight());
    parent.setVisible (true);
    parent.addAndMakeVisible (*editor);
    auto* counter = new RepaintCounter();
    parent.setCachedComponentImage (counter);
    counter->requests = 0; // setting it asks for one

    // The panel's refresh, the tooltip line and the window watcher, as their timers run them
    // while the editor sits open and nothing moves.
    for (int tick = 0; tick < 5; ++tick)
    {
        editor->mainComponent.timerCallback();
        editor->footer.tooltipDisplay.timerCallback();
        editor->moveDetector->timerCallback();
    }

    EXPECT_EQ (counter->requests, 0);

    // The counter does see a change: a switch turned off dims its section at the next tick.
    processor.parameters.getParameter ("modEnabled")->setValueNotifyingHost (0.0f);
    editor->mainComponent.timerCallback();
    EXPECT_GT (counter->requests, 0);

    parent.setCachedComponentImage (nullptr);
    parent.removeChildComponent (editor.get());
}
