/*
 * Builds the effect's control panel: knobs, faders and captioned sliders bound to processor
 * parameters, with section-title switches, the Dry and Wet switches and lock, and the noise-mode
 * icons and type buttons added on top. Nine switch and mode parameters are watched from any
 * thread, and a change only raises two atomic flags. A 40 ms timer on the message thread clears
 * each flag and re-reads the parameters to set titles, dimming, enablement and which noise
 * controls show. resized places everything as fractions of the panel's width and height, and
 * places each switch or title over a control's caption strip after that control has been placed.
 */
#include "effect/editor/MainComponent.h"

#include "effect/editor/SliderFeel.h"
#include "effect/editor/VornLookAndFeel.h"
#include "effect/processor/ParameterIds.h"
#include "effect/processor/VornAudioProcessor.h"

#include "shared/editor/ComponentIgnoringRightButton.h"
#include "shared/editor/DrawableButtonImages.h"
#include "shared/editor/KeepFromKeyboardFocus.h"

#include "IconData.h"

namespace bv::Vorn
{
namespace
{
using pluginCore::PluginSliderControl;
using pluginCore::PluginToggleControl;

// Turns the icon data block into a Path; the size is cast to size_t, so it must not be negative.
juce::Path loadIcon (const void* data, int size)
{
    juce::Path path;
    path.loadPathFromData (data, (size_t) size);
    return path;
}

// A normalised value above one half counts as on, so a boolean switch at 1.0 is on and at 0.0 is
// off.
bool isOn (const juce::AudioProcessorParameter* parameter)
{
    // A switch the layout lacks leaves its section looking active.
    return parameter == nullptr || parameter->getValue() > 0.5f;
}

// Lets the layout place optional buttons without checks of its own; a null component is skipped.
void setBoundsOf (juce::Component* component, juce::Rectangle<int> bounds)
{
    if (component != nullptr)
        component->setBounds (bounds);
}

// Scales each RGB channel and keeps alpha. For example, red 200 at factor 0.625 becomes 125,
// truncated by the cast; the factor used here only darkens.
juce::Colour withRgbScaled (juce::Colour c, float factor)
{
    return juce::Colour ((juce::uint8) ((float) c.getRed() * factor), (juce::uint8) ((float) c.getGreen() * factor),
                         (juce::uint8) ((float) c.getBlue() * factor), c.getAlpha());
}
} // namespace

// The rotary knobs and the faders get captions made only of spaces, and the density slider gets
// none; resized later places the section titles and switches over those caption strips.
MainComponent::MainComponent (VornAudioProcessor& p)
    : processor (p),
      modDepthKnob (p, ParamIds::modDepth, juce::Slider::RotaryVerticalDrag, "   "),
      modSpeedSlider (p, ParamIds::modSpeed, "Speed"),
      modWaveSlider (p, ParamIds::modWave, "Wave"),
      spaceMixKnob (p, ParamIds::spaceMix, juce::Slider::RotaryVerticalDrag, "   "),
      spaceSizeSlider (p, ParamIds::spaceSize, "Size"),
      spaceWidthSlider (p, ParamIds::width, "Width"),
      noiseGainKnob (p, ParamIds::noiseGain, juce::Slider::RotaryVerticalDrag, "   "),
      noiseDensitySlider (p, ParamIds::noiseDensityParamID, juce::String()),
      noiseFilterSlider (p, juce::StringArray { ParamIds::noiseLowCut, ParamIds::noiseHiCut }, "Filter"),
      lowCutKnob (p, ParamIds::lowCut, juce::Slider::RotaryVerticalDrag, "  "),
      hiCutKnob (p, ParamIds::hiCut, juce::Slider::RotaryVerticalDrag, "   "),
      driveKnob (p, ParamIds::drive, juce::Slider::RotaryVerticalDrag, "    "),
      dryFader (p, ParamIds::dry, juce::Slider::LinearVertical, "  "),
      wetFader (p, ParamIds::wet, juce::Slider::LinearVertical, "  ")
{
    // Each lookup may return null when the layout lacks that ID; every later use either checks for
    // null or goes through isOn.
    auto& tree = processor.parameters;
    dryEnabledParameter = tree.getParameter (ParamIds::dryEnabled);
    wetEnabledParameter = tree.getParameter (ParamIds::wetEnabled);
    modEnabledParameter = tree.getParameter (ParamIds::modEnabled);
    noiseEnabledParameter = tree.getParameter (ParamIds::noiseEnabled);
    spaceEnabledParameter = tree.getParameter (ParamIds::spaceEnabled);
    driveEnabledParameter = tree.getParameter (ParamIds::driveEnabled);
    lowCutEnabledParameter = tree.getParameter (ParamIds::lowCutEnabled);
    hiCutEnabledParameter = tree.getParameter (ParamIds::hiCutEnabled);
    noiseModeParameter = tree.getParameter (ParamIds::noiseModeParamID);

    // Set before the first layout, so the faders' captions are already in place when resized puts
    // the Dry and Wet switches over them.
    dryFader.getProperties().set ("labelAbove", true);
    wetFader.getProperties().set ("labelAbove", true);

    // The LabelledSliders get this feel in their own setUp; only the plain controls need it here.
    for (auto* control : { &modDepthKnob, &spaceMixKnob, &noiseGainKnob, &lowCutKnob, &hiCutKnob, &driveKnob,
                           &dryFader, &wetFader })
        applySliderFeel (*control->slider);

    // Set on the inner slider, not on the LabelledSlider wrapping it.
    noiseDensitySlider.control.slider->getProperties().set ("textBoxWidthFactor", 1.5);

    // Added before rebuildAndAddToggleButtons runs, so the titles and switches added there sit
    // above the controls whose captions they cover.
    for (auto* child : std::initializer_list<juce::Component*> {
             &modDepthKnob, &spaceMixKnob, &noiseGainKnob, &lowCutKnob, &hiCutKnob, &driveKnob, &wetFader, &dryFader,
             &modWaveSlider, &modSpeedSlider, &noiseDensitySlider, &spaceSizeSlider, &spaceWidthSlider,
             &noiseFilterSlider })
        addAndMakeVisible (child);

    // Must run before the tooltips below, because it creates dryWetLockButton, which is
    // dereferenced further down.
    rebuildAndAddToggleButtons();

    modDepthKnob.slider->setTooltip (juce::translate ("Modulation depth"));
    modSpeedSlider.control.slider->setTooltip (juce::translate ("Modulation speed"));
    modWaveSlider.control.slider->setTooltip (juce::translate ("Modulation waveform. From sinusoidal to random-like."));
    spaceMixKnob.slider->setTooltip (juce::translate ("Adds some reverberation"));
    spaceSizeSlider.control.slider->setTooltip (
        juce::translate ("Changes the perceived size and colour of the reverberation space"));
    spaceWidthSlider.control.slider->setTooltip (juce::translate ("Controls the stereo width of the reverberation."));
    noiseGainKnob.slider->setTooltip (juce::translate ("Blends in some noise"));
    noiseDensitySlider.control.slider->setTooltip (
        juce::translate ("Crackling density, from sparse pulses to continuous noise"));
    {
        // The range slider keeps a tooltip per thumb; both thumbs get the same text.
        const auto filterTip = juce::translate ("Filters out the low and high frequencies from the noise");
        noiseFilterSlider.control.slider->minThumbTooltip = filterTip;
        noiseFilterSlider.control.slider->maxThumbTooltip = filterTip;
    }
    lowCutKnob.slider->setTooltip (juce::translate ("Filters out the low frequencies"));
    hiCutKnob.slider->setTooltip (juce::translate ("Filters out the high frequencies"));
    driveKnob.slider->setTooltip (juce::translate ("Drive level"));
    dryFader.slider->setTooltip (juce::translate ("Amount of dry signal in the output mix"));
    wetFader.slider->setTooltip (juce::translate ("Amount of wet signal in the output mix"));
    dryWetLockButton->setTooltip (juce::translate ("Click to lock and unlock the dry and wet faders"));

    // Runs only after every pointer is set; null entries are skipped here and again when the
    // listeners are removed.
    for (auto* parameter : watchedParameters())
        if (parameter != nullptr)
            parameter->addListener (this);

    // A panel built while the product look is already the default gets no look-and-feel change,
    // so it takes the look's colours here rather than waiting for one.
    colourChanged();

    // The first tick then sets the titles' texts and the dimming; the noise mode flag was already
    // raised by the rebuild.
    needsStateRefresh = true;
    // A 40 ms period gives about 25 checks per second.
    startTimer (40);
}

MainComponent::~MainComponent()
{
    // No tick can then run while the listeners are being removed and the members torn down.
    stopTimer();

    for (auto* parameter : watchedParameters())
        if (parameter != nullptr)
            parameter->removeListener (this);
}

// One list serves both adding and removing the listeners, so the two stay paired; its nine entries
// fill the array exactly.
std::array<juce::AudioProcessorParameter*, 9> MainComponent::watchedParameters() const
{
    return { dryEnabledParameter,    wetEnabledParameter,   modEnabledParameter,
             noiseEnabledParameter,  spaceEnabledParameter, driveEnabledParameter,
             lowCutEnabledParameter, hiCutEnabledParameter, noiseModeParameter };
}

//==============================================================================
void MainComponent::paint (juce::Graphics& g)
{
    // Fills the whole panel in one opaque colour, taken from the look-and-feel in colourChanged.
    g.setColour (backgroundColour);
    g.fillRect (0, 0, getWidth(), getHeight());
}

void MainComponent::colourChanged()
{
    // Only the product look-and-feel supplies the colour; under any other look the panel keeps its
    // current colour.
    if (auto* look = dynamic_cast<VornLookAndFeel*> (&getLookAndFeel()))
    {
        // The panel repaints only when the colour really changes.
        if (backgroundColour != look->backgroundColour)
        {
            backgroundColour = look->backgroundColour;
            repaint();
        }
    }
}

// As an example, for a 600 by 300 panel: m = 15, y0 = 15, H1 = 285, cw = 60, the fader height is
// 285 - 12 = 273, R = 443, the row height is 142, k = 88, yTop = 42, yBottom = 184 and s = 30.
void MainComponent::resized()
{
    const auto W = getWidth();
    const auto H = getHeight();

    // The caption strip of a control, in panel coordinates.
    const auto captionOf = [this] (const PluginSliderControl& control)
    { return getLocalArea (&control, control.label.getBounds()); };

    // m, 5% of the height, is both the top margin and the unit for the gaps.
    const int m = (int) (0.05f * (float) H);
    auto area = getLocalBounds();
    area.removeFromTop (m);
    const int y0 = juce::jmin (m, H);
    const int H1 = H - y0;

    // Output column: dry and wet faders, their switches over the faders' captions, the lock between.
    const int cw = (int) (0.1f * (float) W);
    // The output column takes 2.5 cw, of which 0.25 + 1 + 0.1 + 1 = 2.35 cw is used. With cw = 60
    // that is 15 + 60 + 6 + 60 = 141 of 150 pixels.
    auto out = area.removeFromRight ((int) (2.5 * cw));
    out.removeFromLeft ((int) (0.25f * (float) cw));
    const auto dryColumn = out.removeFromLeft (cw);
    out.removeFromLeft ((int) (0.1f * (float) cw));
    const auto wetColumn = out.removeFromLeft (cw);

    // The faders rise by m / 20, which is zero whenever m is below 20.
    const int faderY = y0 - m / 20;
    // The height is clamped so that a very short panel gives zero rather than a negative height.
    const int faderH = juce::jmax (H1 - juce::roundToInt (0.78f * (float) m), 0);
    dryFader.setBounds (dryColumn.getX(), faderY, dryColumn.getWidth(), faderH);
    wetFader.setBounds (wetColumn.getX(), faderY, wetColumn.getWidth(), faderH);

    // The switch covers the caption strip less 12% at its top and bottom. A caption 25 high gives
    // i = 3 and a switch 19 high that starts 3 pixels down.
    const auto switchOver = [&] (const PluginSliderControl& fader)
    {
        const auto c = captionOf (fader);
        const int i = (int) (0.12f * (float) c.getHeight());
        return juce::Rectangle<int> (c.getX(), c.getY() + i, juce::jmax (c.getWidth(), 0),
                                     juce::jmax (c.getHeight() - 2 * i, 0));
    };

    setBoundsOf (dryToggle.get(), switchOver (dryFader));
    setBoundsOf (wetToggle.get(), switchOver (wetFader));

    // The lock is placed from the Wet switch's bounds, so it has no place until that switch
    // exists.
    if (wetToggle != nullptr)
    {
        const auto wet = wetToggle->getBounds();
        // The lock is 30% as wide as the Wet switch and starts 0.8 of its own width to that
        // switch's left. A width of 60 gives lw = 18 and x = wet.x - 14, so it straddles the gap
        // and the switch's left edge.
        const int lw = (int) (0.3f * (float) wet.getWidth());
        setBoundsOf (dryWetLockButton.get(), { wet.getX() + (int) (-0.8f * (float) lw), wet.getY(), lw, wet.getHeight() });
    }

    // Sections: two rows of knob units.
    area.removeFromLeft (m / 2);
    const int R = area.getWidth();
    const int rowH = juce::jmin ((int) (0.5f * (float) H1), H1);
    // The knob side is 20% of the section width, but never more than one row.
    const int k = juce::jmin ((int) (0.2f * (float) R), rowH);
    // Each knob is centred vertically in its row; 15 + (142 - 88) / 2 = 42 in the example.
    const int yTop = y0 + (rowH - k) / 2;
    const int yBottom = y0 + rowH + ((H1 - rowH) - k) / 2;
    // The two stacked sliders and their gap take 2.25 s, about 0.79 k, so they fit beside a knob
    // of height k.
    const int s = (int) (0.35f * (float) k);

    // Two captioned sliders stacked beside a knob.
    const auto placePair = [s] (juce::Rectangle<int> column, juce::Component& upper, juce::Component& lower)
    {
        // The column is taken by value, so each removeFromTop trims only this local copy.
        upper.setBounds (column.removeFromTop (s));
        column.removeFromTop (s / 4);
        lower.setBounds (column.removeFromTop (s));
    };

    // Top row: Mod and Space.
    auto row = juce::Rectangle<int> (area.getX(), yTop, area.getWidth(), k);
    // Each top-row section gets half the section width. The Space section then loses a further m /
    // 2 to the gap before it.
    auto mod = row.removeFromLeft ((int) (0.5f * (float) R));
    modDepthKnob.setBounds (mod.removeFromLeft (k));

    // Every title covers the top nine tenths of its knob's caption; all knobs are k high, so all
    // captions are as high as the Mod knob's.
    const int titleHeight = juce::jmax ((int) (0.9f * (float) captionOf (modDepthKnob).getHeight()), 0);
    const auto titleOver = [&] (const PluginSliderControl& knob) { return captionOf (knob).withHeight (titleHeight); };

    setBoundsOf (modTitle.get(), titleOver (modDepthKnob));
    placePair (mod, modSpeedSlider, modWaveSlider);

    row.removeFromLeft (m / 2);
    spaceMixKnob.setBounds (row.removeFromLeft (k));
    setBoundsOf (spaceTitle.get(), titleOver (spaceMixKnob));
    placePair (row, spaceSizeSlider, spaceWidthSlider);

    // Bottom row: Noise, then Drive, Low Cut and High Cut.
    row = juce::Rectangle<int> (area.getX(), yBottom, area.getWidth(), k);
    auto noise = row.removeFromLeft ((int) (0.5f * (float) R));
    noiseGainKnob.setBounds (noise.removeFromLeft (k));

    // The Noise strip is s for the modes row, then s / 4 of gap, then 1.5 s for the filter. That
    // is 2.75 s, about 0.96 k, so with s = 30 it uses 30 + 7 + 45 = 82 of 88 pixels.
    auto upper = noise.removeFromTop (s);
    noise.removeFromTop (s / 4);
    const auto filterArea = noise.removeFromTop ((int) (1.5f * (float) s));

    // The three mode icons get 40% of the row; the rest is shared by the density slider and the
    // type buttons, which refreshNoiseMode never shows together.
    const int nw = juce::roundToInt (0.4f * (float) upper.getWidth());
    auto modes = upper.removeFromLeft (nw);
    const auto right = upper;

    noiseDensitySlider.setBounds (right.withTrimmedLeft ((int) (0.1f * (float) right.getWidth())));

    {
        // The padding p is a tenth of the strip below its top third. With s = 30 that strip is 20
        // high and p = 2. With a 100-wide right part, a becomes 92 by 16, half = 44, and the two
        // buttons are 44 wide with a 4-pixel gap between them.
        const int p = (int) (0.1f * (float) (s - s / 3));
        auto a = right.withTrimmedTop (s / 3);
        a = { a.getX() + 2 * p, a.getY() + p, juce::jmax (a.getWidth() - 4 * p, 0), juce::jmax (a.getHeight() - 2 * p, 0) };
        const int half = (int) (0.5f * (float) a.getWidth()) - p;
        const auto aPlace = a.removeFromLeft (half);
        const auto bPlace = a.removeFromRight (juce::jmin (a.getWidth(), half));
        // The vinyl and tape type buttons share the same two places; only one pair is visible at a
        // time.
        setBoundsOf (tapeTypeAButton.get(), aPlace);
        setBoundsOf (tapeTypeBButton.get(), bPlace);
        setBoundsOf (vinylTypeAButton.get(), aPlace);
        setBoundsOf (vinylTypeBButton.get(), bPlace);
    }

    // The icons drop by s / 3, as the type buttons do. Each icon takes nw / 3, so up to two pixels
    // of the modes strip stay unused when nw is not a multiple of three.
    modes.removeFromTop (s / 3);
    setBoundsOf (vinylNoiseButton.get(), modes.removeFromLeft (nw / 3));
    setBoundsOf (tapeNoiseButton.get(), modes.removeFromLeft (nw / 3));
    setBoundsOf (cracklingNoiseButton.get(), modes.removeFromLeft (nw / 3));

    noiseFilterSlider.setBounds (filterArea);
    setBoundsOf (noiseTitle.get(), titleOver (noiseGainKnob));

    {
        // A small box centred under the Noise title and pushed down by most of its height.
        const auto r = captionOf (noiseGainKnob);
        // The toggle is as wide as the caption is high and 65% of that high. It is centred
        // horizontally, shifted right by a twentieth of the height, then moved down by 0.9 of its
        // own height. With a caption 20 high: eh = 13 and y = r.y + 3 + 11.
        const int eh = (int) (0.65f * (float) r.getHeight());
        setBoundsOf (noiseEnvelopeToggle.get(), { r.getX() + (r.getWidth() - r.getHeight()) / 2 + r.getHeight() / 20,
                                                  r.getY() + (r.getHeight() - eh) / 2 + (int) (0.9f * (float) eh),
                                                  r.getHeight(), eh });
    }

    // R3 is measured before the shift. The three knobs each take 32.5% of it, 97.5% in all, after
    // the row moves right by s / 4 + 1, which is 8 pixels when s = 30.
    row.removeFromLeft (m / 2);
    const int R3 = row.getWidth();
    row.translate (s / 4 + 1, 0);
    const int knobWidth = juce::roundToInt (0.325f * (float) R3);
    driveKnob.setBounds (row.removeFromLeft (knobWidth));
    lowCutKnob.setBounds (row.removeFromLeft (knobWidth));
    hiCutKnob.setBounds (row.removeFromLeft (knobWidth));
    setBoundsOf (driveTitle.get(), titleOver (driveKnob));
    setBoundsOf (lowCutTitle.get(), titleOver (lowCutKnob));
    setBoundsOf (hiCutTitle.get(), titleOver (hiCutKnob));
}

//==============================================================================
void MainComponent::parameterValueChanged (int, float)
{
    // Called on whatever thread changes a watched parameter, so it touches no component and only
    // stores the atomics. A single callback serves all nine parameters, so both flags are raised.
    needsStateRefresh.store (true);
    needsNoiseModeRefresh.store (true);
}

// Gestures change nothing the panel shows.
void MainComponent::parameterGestureChanged (int, bool) {}

void MainComponent::timerCallback()
{
    // The processor's list is what a state or preset load honours; a host state load can change it
    // while the panel is open, so the lock shows the list rather than its own last click.
    if (dryWetLockButton != nullptr)
    {
        // The lock's state is read from the "wet" entry alone; the click handler adds or removes
        // all four IDs together.
        const bool locked = processor.lockedParameterIds.contains ("wet");

        if (dryWetLockButton->getToggleState() != locked)
        {
            dryWetLockButton->setToggleState (locked, juce::dontSendNotification);
            // A lock change alters the faders' thumb dimming, so the switch states are refreshed
            // too.
            needsStateRefresh.store (true);
        }
    }

    // Each flag is cleared before the parameters are read, so a change arriving meanwhile raises it
    // again for the next tick.
    bool expected = true;

    // The exchange swaps the flag from true to false only if it was true. A failed exchange writes
    // false into expected, which is why expected is reset before the second exchange.
    if (needsStateRefresh.compare_exchange_strong (expected, false))
        refreshSwitchStates();

    expected = true;

    if (needsNoiseModeRefresh.compare_exchange_strong (expected, false))
        refreshNoiseMode();
}

void MainComponent::refreshSwitchStates()
{
    // Switches changed on another thread reach their buttons at the attachments' next poll; take
    // them now, so a title's colour and its text change together.
    for (auto* toggle : { dryToggle.get(), wetToggle.get(), modTitle.get(), noiseTitle.get(), spaceTitle.get(),
                          driveTitle.get(), lowCutTitle.get(), hiCutTitle.get() })
        if (toggle != nullptr && toggle->attachment != nullptr)
            toggle->attachment->applyPendingChange();

    // A fader whose switch is off is disabled, not just dimmed.
    dryFader.setEnabled (isOn (dryEnabledParameter));
    wetFader.setEnabled (isOn (wetEnabledParameter));

    // The colour is taken fresh from the look-and-feel each time, so repeated ticks never darken
    // it twice; a lock darkens the fader thumbs to 62.5% of the look's thumb colour.
    auto thumb = getLookAndFeel().findColour (juce::Slider::thumbColourId);

    if (dryWetLockButton != nullptr && dryWetLockButton->getToggleState())
        thumb = withRgbScaled (thumb, 0.625f);

    dryFader.setColour (juce::Slider::thumbColourId, thumb);
    wetFader.setColour (juce::Slider::thumbColourId, thumb);

    refreshSection (modEnabledParameter, modTitle.get(), "Mod", { &modDepthKnob, &modSpeedSlider, &modWaveSlider });
    refreshSection (noiseEnabledParameter, noiseTitle.get(), "Noise",
                    { &noiseGainKnob, &noiseDensitySlider, &noiseFilterSlider });

    // The noise mode icons, type buttons and envelope toggle are disabled together with the Noise
    // section.
    const bool noiseOn = isOn (noiseEnabledParameter);

    for (auto* button : std::initializer_list<juce::Component*> {
             vinylNoiseButton.get(), tapeNoiseButton.get(), cracklingNoiseButton.get(), vinylTypeAButton.get(),
             vinylTypeBButton.get(), tapeTypeAButton.get(), tapeTypeBButton.get(), noiseEnvelopeToggle.get() })
        if (button != nullptr)
            button->setEnabled (noiseOn);

    refreshSection (spaceEnabledParameter, spaceTitle.get(), "Space",
                    { &spaceMixKnob, &spaceSizeSlider, &spaceWidthSlider });
    refreshSection (driveEnabledParameter, driveTitle.get(), "Drive", { &driveKnob });
    refreshSection (lowCutEnabledParameter, lowCutTitle.get(), "Low Cut", { &lowCutKnob });
    refreshSection (hiCutEnabledParameter, hiCutTitle.get(), "High Cut", { &hiCutKnob });
}

// An off section shows its name in parentheses, such as "(Mod)", and its controls are dimmed
// through setSectionControlActive.
void MainComponent::refreshSection (juce::AudioProcessorParameter* enabled, PluginToggleControl* title,
                                    const juce::String& name, std::initializer_list<juce::Component*> controls)
{
    const bool on = isOn (enabled);

    // The button repaints only when its text really changes.
    if (title != nullptr && title->button != nullptr)
        title->button->setButtonText (on ? name : "(" + name + ")");

    for (auto* control : controls)
        setSectionControlActive (*control, on);
}

// Converts the normalised value back to the parameter's own range and rounds it; for a range of 0
// to 2, 0.5 gives 1. A missing or unranged parameter gives -1, which matches no mode below and so
// hides all the mode-dependent controls.
int MainComponent::currentNoiseMode() const
{
    if (auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (noiseModeParameter))
        return juce::roundToInt (ranged->convertFrom0to1 (ranged->getValue()));

    return -1;
}

void MainComponent::refreshNoiseMode()
{
    // The mode comes from the parameter itself: the buttons' toggle states follow a change made on
    // another thread only at their attachment's next poll and may still show the previous mode.
    const int mode = currentNoiseMode();

    if (noiseModeAttachment != nullptr)
        noiseModeAttachment->applyPendingChange();

    // Mode 0 shows the vinyl type buttons, 1 the tape type buttons and 2 the density slider, in
    // the same order as the three icons passed to the noise mode attachment.
    noiseDensitySlider.control.setVisible (mode == 2);

    for (auto* button : { tapeTypeAButton.get(), tapeTypeBButton.get() })
        if (button != nullptr)
            button->setVisible (mode == 1);

    for (auto* button : { vinylTypeAButton.get(), vinylTypeBButton.get() })
        if (button != nullptr)
            button->setVisible (mode == 0);
}

// The colours come from the look-and-feel, not from the control, so repeated calls never stack the
// dimming. The value text is white when active and grey when not, blended 60% toward the thumb
// colour. For a LabelledSlider, its colourChanged passes the new thumb and track colours on to its
// caption and inner control.
void MainComponent::setSectionControlActive (juce::Component& control, bool active)
{
    auto& look = control.getLookAndFeel();
    const auto thumb = look.findColour (juce::Slider::thumbColourId);
    const auto track = look.findColour (juce::Slider::trackColourId);

    control.setColour (juce::Slider::textBoxTextColourId,
                       juce::Colour (active ? 0xffffffffu : 0xff808080u).interpolatedWith (thumb, 0.6f));
    control.setColour (juce::Slider::thumbColourId, active ? thumb : thumb.withAlpha ((juce::uint8) 0x80));
    control.setColour (juce::Slider::trackColourId, active ? track : track.withAlpha ((juce::uint8) 0x80));
}

//==============================================================================
void MainComponent::rebuildAndAddToggleButtons()
{
    // The tab attachments listen to the buttons they bind: they must go before those buttons do.
    noiseModeAttachment.reset();
    // The new unique_ptrs assigned below destroy any previous buttons only after these attachments
    // are gone.
    vinylTypeAttachment.reset();
    tapeTypeAttachment.reset();

    const auto makeSwitch = [this] (const juce::String& text, const juce::String& parameterId, const juce::String& tooltip)
    {
        auto* button = new pluginCore::ComponentIgnoringRightButton<juce::ToggleButton> (text);
        return std::make_unique<PluginToggleControl> (processor, parameterId, button, tooltip, tooltip);
    };

    // The switches are added after every control, so they sit on top of the captions they cover.
    dryToggle = makeSwitch ("Dry", ParamIds::dryEnabled, juce::translate ("Enable or disable the dry signal"));
    addAndMakeVisible (*dryToggle);
    wetToggle = makeSwitch ("Wet", ParamIds::wetEnabled, juce::translate ("Enable or disable the wet signal"));
    addAndMakeVisible (*wetToggle);

    modTitle.reset (createSectionTitleToggle ("Mod", ParamIds::modEnabled, "Click to activate the Mod section",
                                              "Click to bypass the Mod section"));
    addAndMakeVisible (*modTitle);
    noiseTitle.reset (createSectionTitleToggle ("Noise", ParamIds::noiseEnabled, "Click to activate the Noise section",
                                                "Click to bypass the Noise section"));
    addAndMakeVisible (*noiseTitle);
    spaceTitle.reset (createSectionTitleToggle ("Space", ParamIds::spaceEnabled, "Click to activate the reverb",
                                                "Click to bypass the reverb"));
    addAndMakeVisible (*spaceTitle);
    lowCutTitle.reset (createSectionTitleToggle ("Low Cut", ParamIds::lowCutEnabled,
                                                 "Click to activate the Low Cut filter",
                                                 "Click to bypass the Low Cut filter"));
    addAndMakeVisible (*lowCutTitle);
    hiCutTitle.reset (createSectionTitleToggle ("High Cut", ParamIds::hiCutEnabled,
                                                "Click to activate the High Cut filter",
                                                "Click to bypass the High Cut filter"));
    addAndMakeVisible (*hiCutTitle);
    driveTitle.reset (createSectionTitleToggle ("Drive", ParamIds::driveEnabled, "Click to activate the Drive stage",
                                                "Click to bypass the Drive stage"));
    addAndMakeVisible (*driveTitle);

    // The icons' colours, fixed now: off, on, and each under the mouse.
    const auto track = modDepthKnob.findColour (juce::Slider::trackColourId);
    const auto thumb = modDepthKnob.findColour (juce::Slider::thumbColourId);
    const auto over = track.brighter (0.2f);
    const auto overOn = thumb.darker (0.08f);

    const auto makeIconButton = [&] (const void* data, int size)
    {
        auto button = std::make_unique<juce::DrawableButton> (juce::String(), juce::DrawableButton::ImageFitted);
        const auto icon = loadIcon (data, size);
        setIconButtonImages (button.get(), icon, track, icon, thumb, over, overOn);
        pluginCore::keepFromKeyboardFocus (*button);
        return button;
    };

    dryWetLockButton = makeIconButton (IconData::Padlock_path, IconData::Padlock_pathSize);
    // The initial state is set without notification, so onClick does not run and does not rewrite
    // the list.
    dryWetLockButton->setClickingTogglesState (true);
    dryWetLockButton->setToggleState (processor.lockedParameterIds.contains ("wet"), juce::dontSendNotification);
    dryWetLockButton->onClick = [this]
    {
        // Locked levels and switches keep their values whenever a preset or a host state is applied.
        const bool on = dryWetLockButton->getToggleState();
        auto& locked = processor.lockedParameterIds;

        // The contains checks keep each ID in the list at most once, and each click adds or
        // removes all four IDs together.
        for (const auto* id : { "wet", "dry", "wetEnabled", "dryEnabled" })
        {
            if (on && ! locked.contains (id))
                locked.add (id);
            else if (! on && locked.contains (id))
                locked.removeString (id);
        }

        needsStateRefresh.store (true);
        // The locked list is part of the processor's state, so the host is told that the state
        // changed after each click.
        processor.reportStateChangeToHost();
    };
    addAndMakeVisible (*dryWetLockButton);

    vinylNoiseButton = makeIconButton (IconData::Record_path, IconData::Record_pathSize);
    vinylNoiseButton->setTooltip ("Vinyl noise");
    addAndMakeVisible (*vinylNoiseButton);
    tapeNoiseButton = makeIconButton (IconData::Cassette_path, IconData::Cassette_pathSize);
    tapeNoiseButton->setTooltip ("Tape noise");
    addAndMakeVisible (*tapeNoiseButton);
    cracklingNoiseButton = makeIconButton (IconData::Bars_path, IconData::Bars_pathSize);
    cracklingNoiseButton->setTooltip ("Crackling noise");
    addAndMakeVisible (*cracklingNoiseButton);

    // Only a ranged noise mode parameter gets an attachment; otherwise the three icons stay
    // unbound.
    if (auto* mode = dynamic_cast<juce::RangedAudioParameter*> (noiseModeParameter))
        noiseModeAttachment = std::make_unique<pluginCore::TabAttachment> (
            *mode, juce::Array<juce::Button*> { vinylNoiseButton.get(), tapeNoiseButton.get(), cracklingNoiseButton.get() });

    const auto makeTypeButton = [this] (const juce::String& text, const juce::String& tooltip)
    {
        auto button = std::make_unique<pluginCore::AnimatedTextButton> (text);
        button->setTooltip (tooltip);
        addAndMakeVisible (*button);
        // Each animator is attached to the very button that owns it.
        button->animator.attachTo (button.get());
        return button;
    };

    const auto makeTypeAttachment = [this] (const juce::String& parameterId, juce::Button* a, juce::Button* b)
    {
        std::unique_ptr<pluginCore::TabAttachment> attachment;

        // A missing parameter leaves the two type buttons shown but unbound.
        if (auto* parameter = processor.parameters.getParameter (parameterId))
            attachment = std::make_unique<pluginCore::TabAttachment> (*parameter, juce::Array<juce::Button*> { a, b });

        return attachment;
    };

    vinylTypeAButton = makeTypeButton ("Type A", "Vinyl type A");
    vinylTypeBButton = makeTypeButton ("Type B", "Vinyl type B");
    vinylTypeAttachment = makeTypeAttachment (ParamIds::vinylTypeParamID, vinylTypeAButton.get(), vinylTypeBButton.get());

    tapeTypeAButton = makeTypeButton ("Type A", "Tape type A");
    tapeTypeBButton = makeTypeButton ("Type B", "Tape type B");
    tapeTypeAttachment = makeTypeAttachment (ParamIds::tapeTypeParamID, tapeTypeAButton.get(), tapeTypeBButton.get());

    {
        // The envelope icon uses the same four colours as the other icons.
        auto* envelopeButton = new juce::DrawableButton (juce::String(), juce::DrawableButton::ImageFitted);
        const auto icon = loadIcon (IconData::Envelope_path, IconData::Envelope_pathSize);
        setIconButtonImages (envelopeButton, icon, track, icon, thumb, over, overOn);
        noiseEnvelopeToggle = std::make_unique<PluginToggleControl> (processor, ParamIds::noiseEnvelope, envelopeButton,
                                                                     juce::translate ("Envelope Disabled"),
                                                                     juce::translate ("Envelope Enabled"));
        addAndMakeVisible (*noiseEnvelopeToggle);
    }

    // The new buttons need their places and, at the next tick, their texts and enablement.
    resized();
    needsStateRefresh.store (true);
    needsNoiseModeRefresh.store (true);
}

PluginToggleControl* MainComponent::createSectionTitleToggle (const juce::String& name, const juce::String& parameterId,
                                                              const juce::String& tooltipWhenOff,
                                                              const juce::String& tooltipWhenOn)
{
    // The title is a toggling text button that the PluginToggleControl binds to the section's
    // switch.
    auto* button = new juce::TextButton (name);
    button->setClickingTogglesState (true);

    // Drawn as a label: full thumb colour while on, half opacity while off.
    const auto thumb = findColour (juce::Slider::thumbColourId);
    button->setColour (juce::TextButton::textColourOnId, thumb);
    button->setColour (juce::TextButton::textColourOffId, thumb.withAlpha ((juce::uint8) 0x80));
    button->getProperties().set ("labelStyle", true);

    // The caller takes ownership by resetting one of its unique_ptr members with this pointer.
    return new PluginToggleControl (processor, parameterId, button, tooltipWhenOff, tooltipWhenOn);
}

void MainComponent::setIconButtonImages (juce::DrawableButton* button, const juce::Path& offPath, juce::Colour offColour,
                                         const juce::Path& onPath, juce::Colour onColour, juce::Colour overColour,
                                         juce::Colour overOnColour)
{
    // A null button is ignored.
    if (button != nullptr)
        pluginCore::setDrawableButtonImages (*button, offPath, offColour, onPath, onColour, overColour, overOnColour);
}
} // namespace bv::Vorn
