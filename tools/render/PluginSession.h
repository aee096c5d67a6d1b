#pragma once

#include "CalvoraProcessor.h"
#include "RenderOptions.h"

#include <memory>

namespace Render
{
// One instance of the plug-in, created and configured the way a host does it.
class PluginSession
{
public:
    PluginSession();

    // State first, then the preset, then the individual settings. Throws UsageError.
    void applySettings (const Options& options);

    juce::String describePresets();
    juce::String describeParameters();

    juce::AudioProcessor& processor() { return *plugin; }

private:
    void loadState (const juce::File& file);
    void applyPreset (const juce::String& nameOrIndex);
    void applySetting (const juce::String& id, const juce::String& text);

    std::unique_ptr<VNT::CalvoraProcessor> plugin;
    VNT::CalvoraProcessor& calvora;
};
} // namespace Render
