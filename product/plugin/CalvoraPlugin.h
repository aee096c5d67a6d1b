#pragma once

#include "CalvoraProcessor.h"

namespace VNT
{
// The processor as the plug-in formats ship it: the tape machine with its front panel.
class CalvoraPlugin final : public CalvoraProcessor
{
public:
    juce::AudioProcessorEditor* createEditor() override;
};
} // namespace VNT
