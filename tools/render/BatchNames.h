#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace Render
{
// Where a batch writes INPUT: its name in `folder`, keeping a .wav or .flac extension (in the
// case given) and writing any other kind as .wav.
juce::File batchOutputFor (const juce::File& input, const juce::File& folder);

// Throws UsageError when two inputs would be written to one file, or an output would replace an
// input (its own or another's, which the batch may still be reading).
void checkBatchNames (const std::vector<juce::File>& inputs, const std::vector<juce::File>& outputs);
} // namespace Render
