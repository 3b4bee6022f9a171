// Painting with the Vorn look: one knob, one labelled slider and one popup menu into an image, at the default editor's
// scale and at twice that. The times are per paint, in microseconds.
#include <benchmark/benchmark.h>

#include "effect/editor/LabelledSlider.h"
#include "effect/editor/VornLookAndFeel.h"
#include "effect/processor/VornAudioProcessor.h"

namespace
{
// At the default editor size (1050 x 457) a knob's square is about 115 pixels and a captioned
// slider 236 x 54.
constexpr int knobSize = 115;
constexpr int labelledWidth = 236, labelledHeight = 54;
// Scaled by the benchmark's argument and passed, with a height of 457, to the look's setEditorSize
// in BM_PaintPopupMenu.
constexpr int defaultEditorWidth = 1050;

// Installs the look as the default before the slider is made, so the slider draws with it; the
// braces end the slider's life before the default is reset and the look goes out of scope.
void BM_PaintKnob (benchmark::State& state)
{
    const auto scale = (int) state.range (0);
    bv::Vorn::VornLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    {
        juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow);
        // Start and end angles in radians, with the thumb stopping at both ends.
        knob.setRotaryParameters (3.9444442f, 8.621926f, true);
        knob.setRange (-60.0, 12.0);
        // On the linear range of 72 dB, -6 lies 54 dB above the bottom, three quarters of the way
        // round the arc.
        knob.setValue (-6.0);
        knob.setSize (knobSize * scale, knobSize * scale);

        // Made once and cleared to transparent; each iteration paints over the last, so only the
        // Graphics context and the paint are timed.
        juce::Image image (juce::Image::ARGB, knob.getWidth(), knob.getHeight(), true);

        for (auto _ : state)
        {
            juce::Graphics g (image);
            // True paints at full opacity whatever the component's alpha.
            knob.paintEntireComponent (g, true);
            benchmark::DoNotOptimize (image.getPixelData());
        }
    }

    // Without this the default would still point at the look destroyed when the function returns.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

void BM_PaintLabelledSlider (benchmark::State& state)
{
    const auto scale = (int) state.range (0);
    bv::Vorn::VornLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    {
        // Declared before the slider, so it outlives it.
        bv::Vorn::VornAudioProcessor processor;
        bv::Vorn::LabelledSlider slider (processor, "modSpeed", "Speed");
        // 236 x 54 at scale 1, 472 x 108 at scale 2.
        slider.setSize (labelledWidth * scale, labelledHeight * scale);
        slider.setVisible (true);

        juce::Image image (juce::Image::ARGB, slider.getWidth(), slider.getHeight(), true);

        for (auto _ : state)
        {
            // As on a hover tick: the control's cached image is redrawn, not reused.
            slider.control.slider->repaint();
            juce::Graphics g (image);
            slider.paintEntireComponent (g, true);
            benchmark::DoNotOptimize (image.getPixelData());
        }
    }

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

// One menu row: a header row goes to drawPopupMenuSectionHeader, and every other row goes to
// drawPopupMenuItem with these flags.
struct MenuRow
{
    const char* text;
    bool separator, header, ticked, highlighted, subMenu;
};

// A presets menu as the presets bar shows it: sections, folders, the current preset ticked and
// one item under the mouse.
const MenuRow presetsMenu[] = {
    { "Factory Presets", false, true, false, false, false },
    { "Init", false, false, false, false, false },
    { "Cassette", false, false, true, false, true },
    { "Vinyl", false, false, false, true, true },
    { "Warm Tape", false, false, true, false, false },
    { "Dusty Room", false, false, false, false, false },
    { "", true, false, false, false, false },
    { "User Presets", false, true, false, false, false },
    { "My Preset", false, false, false, false, false },
    { "Another One", false, false, false, false, false },
};

// The look is never made the default here: each measuring and drawing call goes to it directly.
void BM_PaintPopupMenu (benchmark::State& state)
{
    const auto scale = (int) state.range (0);
    bv::Vorn::VornLookAndFeel lookAndFeel;
    juce::Component editor;
    lookAndFeel.setEditorSize (editor, defaultEditorWidth * scale, 457 * scale);

    int width = 0, totalHeight = 0;
    std::vector<int> heights;

    for (const auto& row : presetsMenu)
    {
        int w = 0, h = 0;
        lookAndFeel.getIdealPopupMenuItemSize (row.text, row.separator, 0, w, h);
        // The width is the widest ideal width plus 40 pixels per unit of scale: a widest item of
        // 150 at scale 2 gives 230.
        width = juce::jmax (width, w + 40 * scale);
        heights.push_back (h);
        totalHeight += h;
    }

    const auto border = lookAndFeel.getPopupMenuBorderSize();
    // The border is added on both sides in each direction.
    juce::Image image (juce::Image::ARGB, width + 2 * border, totalHeight + 2 * border, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        lookAndFeel.drawPopupMenuBackground (g, image.getWidth(), image.getHeight());
        // Rows stack down from the top border at their measured heights, which fills exactly the
        // totalHeight the image was sized for.
        auto y = border;

        for (size_t i = 0; i < std::size (presetsMenu); ++i)
        {
            const auto& row = presetsMenu[i];
            const juce::Rectangle<int> area (border, y, width, heights[i]);

            if (row.header)
                lookAndFeel.drawPopupMenuSectionHeader (g, area, row.text);
            else
                lookAndFeel.drawPopupMenuItem (g, area, row.separator, true, row.highlighted, row.ticked, row.subMenu,
                                               row.text, {}, nullptr, nullptr);

            y += heights[i];
        }

        benchmark::DoNotOptimize (image.getPixelData());
    }

}
} // namespace

BENCHMARK (BM_PaintKnob)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PaintLabelledSlider)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PaintPopupMenu)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
