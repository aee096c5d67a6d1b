/*
 * Keeps two parameters of a value tree coupled. The constructor listens to both and records their
 * normalised values. Each later report moves the other parameter by the mode, using the change
 * since the last recorded value. Every report refreshes its slot, including those not passed on,
 * so each difference starts from the value last seen. The destructor removes both listeners.
 */
#include "ParameterLink.h"

ParameterLink::ParameterLink (juce::AudioProcessorValueTreeState& tree, const juce::String& first, const juce::String& second, int linkMode)
    : parameterState (tree)
    , firstId (first)
    , secondId (second)
    , mode (linkMode)
{
    parameterState.addParameterListener (firstId, this);
    parameterState.addParameterListener (secondId, this);

    const juce::String ids[] = { firstId, secondId };
    for (int slot = 0; slot < 2; ++slot)
    {
        const auto* parameter = parameterState.getParameter (ids[slot]);
        // A parameter missing from the tree starts its slot at zero.
        lastValues[slot] = parameter != nullptr ? parameter->getValue() : 0.0f;
    }
}

ParameterLink::~ParameterLink()
{
    parameterState.removeParameterListener (firstId, this);
    parameterState.removeParameterListener (secondId, this);
}

void ParameterLink::parameterChanged (const juce::String& parameterID, float newValue)
{
    const bool isFirst = parameterID == firstId;
    auto* changed = parameterState.getParameter (parameterID);
    auto* other = parameterState.getParameter (isFirst ? secondId : firstId);
    if (changed == nullptr || other == nullptr)
        return;

    // The tree reports raw values; the link works on normalised ones.
    const float n = changed->convertTo0to1 (newValue);
    const int slot = isFirst ? 0 : 1;

    // Only one movement at a time passes on: the change this link makes to the other parameter
    // comes back here, and so may a change from another thread.
    bool idle = false;
    // While inactive, or while another call holds the flag, the report only refreshes the slot.
    // The link's own write to the other parameter ends here and moves nothing further.
    if (!active.load (std::memory_order_relaxed) || !updating.compare_exchange_strong (idle, true, std::memory_order_acquire))
    {
        lastValues[slot] = n;
        return;
    }

    const float prev = lastValues[slot];
    const float cur = other->getValue();
    float w;
    switch (mode)
    {
        case mirror:
            // Example: the first moves from 0.3 to 0.5 with the second at 0.6. Mirror gives 0.6 -
            // 0.2 = 0.4, parallel gives 0.8, and follow copies 0.5.
            w = cur - (n - prev);
            break;
        case parallel:
            w = cur + (n - prev);
            break;
        default:
            w = n;
            break;
    }

    lastValues[slot] = n;

    other->beginChangeGesture();
    // Clamping to 0..1 stops a mirror or parallel move at the end of the range instead of carrying
    // it over.
    other->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, w));
    other->endChangeGesture();

    updating.store (false, std::memory_order_release);
}
