/*
 * Registers the processor's ten parameters with their names, defaults and text conversions. It
 * then ties Rec Level and Pbk Level together through a mirroring ParameterLink.
 */
#include "CalvoraProcessor.h"
#include "ParameterText.h"

namespace VNT
{
void CalvoraProcessor::createParameters()
{
    if (numParameters > 0)
        return; // the parameters exist already; a host sees them once

    // Static, so these lists are built once and shared by every call.
    static const juce::StringArray onOff{ "Off", "On" };
    static const juce::StringArray meterModes{ "Input", "Output" };

    createChoicesParameter (powerParameter, "Power", onOff, 1);
    createFloatParameter (recLevelParameter, "Rec Level", 0.5f, ParameterText::levelToText, ParameterText::textToLevel, 1);
    createFloatParameter (pbkLevelParameter, "Pbk Level", 0.5f, ParameterText::levelToText, ParameterText::textToLevel, 1);
    createChoicesParameter (biasParameter, "Bias", { "Normal", "+3 dB", "+5 dB" }, 0);
    createChoicesParameter (tapeSpeedParameter, "Tape Spd", { "7.5 ips", "15 ips" }, 1);
    createChoicesParameter (tapeTypeParameter, "Tape Type", { "Black", "Blue", "Red" }, 2);
    createChoicesParameter (noiseParameter, "Noise", onOff, 1);
    createFloatParameter (wowFlutterParameter, "Wow Flutter", 0.0f, ParameterText::wowToText, ParameterText::textToWow, 0);
    createChoicesParameter (meterLeftParameter, "Meter L", meterModes, 1);
    createChoicesParameter (meterRightParameter, "Meter R", meterModes, 1);

    // The link names both level parameters, so it is made only after they exist.
    levelLink = std::make_unique<ParameterLink> (parameterState, "Rec Level", "Pbk Level", ParameterLink::mirror);
}
} // namespace VNT
