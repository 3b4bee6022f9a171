/*
 * Ties a one-value slider to a parameter through a LockFreeParameterAttachment. The constructor
 * gives the slider the parameter's text conversions, default value and range mapping, then shows
 * the current value before it starts listening. A drag is bracketed as one gesture by
 * sliderDragStarted and sliderDragEnded, and each move inside it is sent by sliderValueChanged.
 * Values that come from the parameter are applied with ignoreCallbacks raised, so they are not
 * sent back.
 */
#include "shared/editor/LockFreeSliderAttachment.h"

#include "shared/processor/FiniteParameterFloat.h"

namespace bv::pluginCore
{
namespace
{
    juce::RangedAudioParameter& parameterOf (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId)
    {
        auto* parameter = state.getParameter (parameterId);
        jassert (parameter != nullptr);
        return *parameter;
    }

    // The slider's range follows the parameter's own mapping, custom conversions included.
    juce::NormalisableRange<double> sliderRangeOf (const juce::RangedAudioParameter& parameter)
    {
        auto range = parameter.getNormalisableRange();

        // Each lambda owns a copy of the parameter's float range and sets its start and end to the
        // bounds the slider passes in before converting. This way custom conversions of the
        // parameter still apply, at float precision.
        auto convertFrom0To1 = [range] (double start, double end, double normalised) mutable
        {
            range.start = (float) start;
            range.end = (float) end;
            return (double) range.convertFrom0to1 ((float) normalised);
        };

        auto convertTo0To1 = [range] (double start, double end, double mapped) mutable
        {
            range.start = (float) start;
            range.end = (float) end;
            return (double) range.convertTo0to1 ((float) mapped);
        };

        auto snapToLegalValue = [range] (double start, double end, double mapped) mutable
        {
            range.start = (float) start;
            range.end = (float) end;
            return (double) range.snapToLegalValue ((float) mapped);
        };

        juce::NormalisableRange<double> sliderRange { (double) range.start, (double) range.end,
                                                      std::move (convertFrom0To1), std::move (convertTo0To1),
                                                      std::move (snapToLegalValue) };
        // Interval and skew are copied from the parameter's range, so snapping and the skewed
        // mapping match those of the parameter.
        sliderRange.interval = range.interval;
        sliderRange.skew = range.skew;
        sliderRange.symmetricSkew = range.symmetricSkew;
        return sliderRange;
    }
} // namespace

LockFreeSliderAttachment::LockFreeSliderAttachment (juce::RangedAudioParameter& parameter, juce::Slider& sliderToUse,
                                                    juce::UndoManager* undoManager)
    : slider (sliderToUse), attachment (parameter, [this] (float f) { setValue (f); }, undoManager)
{
    // findValueForText yields a normalised value when the text parses, and it is mapped back into
    // the parameter's units for the slider.
    slider.valueFromTextFunction = [&parameter, &sliderToUse] (const juce::String& text)
    {
        if (const auto normalised = FiniteParameterFloat::findValueForText (parameter, text))
            return (double) parameter.convertFrom0to1 (*normalised);

        // No number: the slider stays exactly where it is. (The parameter's current value, read
        // back, can lie a rounding step away, and a step would be sent to the host.)
        return sliderToUse.getValue();
    };
    slider.textFromValueFunction = [&parameter] (double value)
    {
        // The slider's value is normalised first, so the text is exactly the parameter's own text
        // for that value, with 0 as its length argument.
        return parameter.getText (parameter.convertTo0to1 ((float) value), 0);
    };
    // Double-clicking returns the slider to the parameter's default, converted from normalised to
    // the slider's units.
    slider.setDoubleClickReturnValue (true, parameter.convertFrom0to1 (parameter.getDefaultValue()));
    // The range is set before the initial update, so the current value is not clamped to the
    // slider's previous range.
    slider.setNormalisableRange (sliderRangeOf (parameter));

    sendInitialUpdate();
    // Runs the slider's own valueChanged hook once for the initial value. The listener is added
    // only afterwards, so neither this nor the initial update is sent to the parameter.
    slider.valueChanged();
    slider.addListener (this);
}

LockFreeSliderAttachment::LockFreeSliderAttachment (juce::AudioProcessorValueTreeState& state,
                                                    const juce::String& parameterId, juce::Slider& sliderToUse)
    : LockFreeSliderAttachment (parameterOf (state, parameterId), sliderToUse, state.undoManager)
{
}

LockFreeSliderAttachment::~LockFreeSliderAttachment() { slider.removeListener (this); }

void LockFreeSliderAttachment::sendInitialUpdate() { attachment.sendInitialUpdate(); }

void LockFreeSliderAttachment::applyPendingChange() { attachment.applyPendingChange(); }

void LockFreeSliderAttachment::setValue (float newValue)
{
    const juce::ScopedValueSetter<bool> svs (ignoreCallbacks, true);
    // The synchronous notification calls sliderValueChanged before this returns, while
    // ignoreCallbacks is still true, so the value is not sent back.
    slider.setValue (newValue, juce::sendNotificationSync);
}

void LockFreeSliderAttachment::sliderValueChanged (juce::Slider*)
{
    // Sent as part of a gesture; begin and end come from the drag callbacks below.
    if (! ignoreCallbacks)
        attachment.setValueAsPartOfGesture ((float) slider.getValue());
}

// A drag opens a gesture, and with an undo manager a new undo transaction as well.
void LockFreeSliderAttachment::sliderDragStarted (juce::Slider*) { attachment.beginGesture(); }

void LockFreeSliderAttachment::sliderDragEnded (juce::Slider*) { attachment.endGesture(); }
} // namespace bv::pluginCore
