#include "ScratchHome.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>

// calvora_installed_plugin_check VST3|LV2 IDENTIFIER
//
// Looks for the plug-in where a host looks by default (the format's standard folders), as a host
// scanning a freshly installed system would, and requires IDENTIFIER among what it finds: the
// bundle's path for VST3, the plug-in's URI for LV2. Then loads it and runs a second of audio
// through it. Exit status 0 when all of that holds; otherwise 1, with the reason on stderr.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

struct Failure : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

void require (bool condition, const juce::String& message)
{
    if (!condition)
        throw Failure (message.toStdString());
}

std::unique_ptr<juce::AudioPluginFormat> makeFormat (const juce::String& name)
{
    if (name == "VST3")
        return std::make_unique<juce::VST3PluginFormat>();
    if (name == "LV2")
        return std::make_unique<juce::LV2PluginFormat>();
    throw Failure ("unknown format '" + name.toStdString() + "' (VST3 or LV2)");
}

void check (const juce::String& formatName, const juce::String& identifier)
{
    auto format = makeFormat (formatName);

    const auto found = format->searchPathsForPlugins (format->getDefaultLocationsToSearch(), true, false);
    require (found.contains (identifier), "a scan of " + format->getDefaultLocationsToSearch().toString() + " did not find " + identifier + "; it found: " + found.joinIntoString (", "));

    juce::OwnedArray<juce::PluginDescription> types;
    format->findAllTypesForFile (types, identifier);
    require (types.size() == 1, identifier + " holds " + juce::String (types.size()) + " plug-ins, not one");
    const auto description = *types[0];
    require (description.name == CALVORA_PRODUCT_NAME && description.manufacturerName == CALVORA_VENDOR_NAME,
             "found \"" + description.name + "\" by \"" + description.manufacturerName + "\"");

    juce::String error;
    auto plugin = format->createInstanceFromDescription (description, sampleRate, blockSize, error);
    require (plugin != nullptr, "could not load it: " + error);

    // A tone and some noise, so the machine has something to colour.
    juce::AudioBuffer<float> input (2, (int) sampleRate);
    juce::Random random (7);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < input.getNumSamples(); ++i)
            input.setSample (c, i, 0.25f * std::sin (0.05f * (float) i) + 0.05f * (2.0f * random.nextFloat() - 1.0f));

    plugin->prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    double energy = 0.0, difference = 0.0;
    for (int start = 0; start + blockSize <= input.getNumSamples(); start += blockSize)
    {
        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, input, c, start, blockSize);
        plugin->processBlock (block, midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
            {
                const float out = block.getSample (c, i);
                require (std::isfinite (out), "the output holds a sample that is not a number");
                energy += (double) out * out;
                difference += std::abs ((double) out - input.getSample (c, start + i));
            }
    }
    plugin->releaseResources();

    require (energy > 1.0, "the output is silent");
    require (difference > 1.0, "the output is the input unchanged");
    std::cout << formatName << " " << identifier << ": " << description.name << " by " << description.manufacturerName
              << " loaded from the standard folders and ran " << input.getNumSamples() << " samples\n";
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 3)
    {
        std::cerr << "usage: calvora_installed_plugin_check VST3|LV2 IDENTIFIER\n";
        return 2;
    }
    // A scratch home: the user's own ~/.vst3 and ~/.lv2 would hide whether the system's copy is found.
    const VNT::Testing::ScratchHome home;
    const juce::ScopedJuceInitialiser_GUI juce;
    try
    {
        check (juce::String::fromUTF8 (argv[1]), juce::String::fromUTF8 (argv[2]));
        return 0;
    }
    catch (const Failure& failure)
    {
        std::cerr << argv[1] << " " << argv[2] << ": " << failure.what() << "\n";
        return 1;
    }
}
