#include "shared/editor/TwoValueSliderAttachment.h"

#include "shared/editor/AttachedParamsControlBase.h"

#include "shared/processor/FiniteParameterFloat.h"

namespace bv::pluginCore
{
class TwoValueSliderAttachment::Pimpl : public AttachedParamsControlBase,
                                        public juce::Slider::Listener
{
public:
    Pimpl (juce::AudioProcessorValueTreeState& state, const juce::StringArray& ids, juce::Slider& sliderToUse)
        : AttachedParamsControlBase (state, ids),
          slider (sliderToUse),
          minParameterId (ids.size() > 0 ? ids[0] : juce::String()),
          maxParameterId (ids.size() > 1 ? ids[1] : juce::String())
    {
        if (auto* first = state.getParameter (minParameterId))
        {
            const auto range = state.getParameterRange (minParameterId);
            slider.setRange (range.start, range.end, range.interval);
            slider.setSkewFactor (range.skew, range.symmetricSkew);

            slider.textFromValueFunction = [first] (double value)
            {
                return first->getText (first->convertTo0to1 ((float) value), 0);
            };
            slider.valueFromTextFunction = [first, &sliderToUse] (const juce::String& text)
            {
                if (const auto normalised = FiniteParameterFloat::findValueForText (*first, text))
                    return (double) first->convertFrom0to1 (*normalised);

                // No number: no thumb moves. (The framework reads a text for a two-value slider
                // only for its maximum thumb; the value boxes look for a number themselves.)
                return sliderToUse.getMaxValue();
            };
        }

        for (const auto& id : parameterIds)
            if (auto* parameter = state.getParameter (id))
                parameterChanged (id, parameter->convertFrom0to1 (parameter->getValue()));

        // The thumbs take the parameters' values before the control is first drawn.
        handleUpdateNowIfNeeded();
        slider.addListener (this);
    }

    ~Pimpl() override { slider.removeListener (this); }

    void setValues (const juce::Array<LatestValue>& values) override
    {
        if (values.size() < 2 || ! (values[0].changed || values[1].changed))
            return;

        auto newMin = (double) values[0].value;
        auto newMax = (double) values[1].value;

        // Thumbs never cross: a maximum moved below the minimum takes the minimum with it;
        // otherwise the minimum stands and takes the maximum up.
        if (newMin > newMax)
        {
            if (values[1].changed && ! values[0].changed)
                newMin = newMax;
            else
                newMax = newMin;
        }

        // Both at once and without notification: applying one thumb after the other would write
        // the other thumb's stale position back into its parameter.
        slider.setMinAndMaxValues (newMin, newMax, juce::dontSendNotification);

        // Write back only what the slider itself corrected, each once. (Compared with what was
        // asked of the slider, not with the parameter, which another thread may have moved on.)
        writeBackIfCorrected (minParameterId, values[0].value, slider.getMinValue());
        writeBackIfCorrected (maxParameterId, values[1].value, slider.getMaxValue());
    }

    void sliderValueChanged (juce::Slider*) override
    {
        if (juce::ModifierKeys::currentModifiers.isRightButtonDown())
            return;

        setParameterValue (minParameterId, (float) slider.getMinValue());
        setParameterValue (maxParameterId, (float) slider.getMaxValue());
    }

    void sliderDragStarted (juce::Slider*) override
    {
        if (auto* undoManager = valueTreeState.undoManager)
            undoManager->beginNewTransaction();

        thumbBeingDragged = slider.getThumbBeingDragged();

        if (auto* parameter = valueTreeState.getParameter (draggedParameterId()))
        {
            parameter->beginChangeGesture();
            gestureParameterId = parameter->paramID;
        }
    }

    void sliderDragEnded (juce::Slider*) override
    {
        // A two-value slider reports its last drag step asynchronously, after the drag has ended:
        // take it into the parameters now, inside the gesture.
        sliderValueChanged (&slider);

        if (auto* parameter = valueTreeState.getParameter (draggedParameterId()))
            parameter->endChangeGesture();

        gestureParameterId = {};
    }

    juce::Slider& slider;
    int thumbBeingDragged = 0;
    juce::String minParameterId;
    juce::String maxParameterId;

private:
    const juce::String& draggedParameterId() const { return thumbBeingDragged == 1 ? minParameterId : maxParameterId; }

    /** Sets a parameter to a value in its own units; the host hears of it only when it differs. */
    bool setParameterValue (const juce::String& parameterId, float value)
    {
        auto* parameter = valueTreeState.getParameter (parameterId);

        if (parameter == nullptr)
            return false;

        const auto normalised = juce::jlimit (0.0f, 1.0f, valueTreeState.getParameterRange (parameterId).convertTo0to1 (value));

        if (juce::approximatelyEqual (normalised, parameter->getValue()))
            return false;

        parameter->setValueNotifyingHost (normalised);
        return true;
    }

    void writeBackIfCorrected (const juce::String& parameterId, float requested, double sliderValue)
    {
        auto* parameter = valueTreeState.getParameter (parameterId);

        if (parameter == nullptr)
            return;

        const auto normalised = juce::jlimit (0.0f, 1.0f, parameter->convertTo0to1 ((float) sliderValue));
        const auto normalisedRequest = parameter->convertTo0to1 (requested);

        if (juce::approximatelyEqual (normalised, normalisedRequest))
            return;

        // Another thread has moved the parameter on since: its newer value is on its way here,
        // and a correction of the older one must not overwrite it.
        if (! juce::approximatelyEqual (parameter->getValue(), normalisedRequest))
            return;

        // Inside a drag of this parameter the host already has its gesture.
        const auto ownGesture = gestureParameterId != parameterId;

        if (ownGesture)
            parameter->beginChangeGesture();

        parameter->setValueNotifyingHost (normalised);

        if (ownGesture)
            parameter->endChangeGesture();
    }

    juce::String gestureParameterId;
};

//==============================================================================
TwoValueSliderAttachment::TwoValueSliderAttachment (juce::AudioProcessorValueTreeState& state,
                                                    const juce::StringArray& parameterIds, juce::Slider& slider)
    : pimpl (std::make_unique<Pimpl> (state, parameterIds, slider))
{
}

TwoValueSliderAttachment::~TwoValueSliderAttachment() = default;

void TwoValueSliderAttachment::applyPendingChanges() { pimpl->handleUpdateNowIfNeeded(); }
} // namespace bv::pluginCore
