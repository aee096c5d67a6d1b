/*
 * Creates the processor for the plug-in wrappers, and its editor when the host asks for it.
 */
#include "CalvoraPlugin.h"

#include "CalvoraEditor.h"

namespace VNT
{
juce::AudioProcessorEditor* CalvoraPlugin::createEditor()
{
    return new CalvoraEditor (*this);
}
} // namespace VNT

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VNT::CalvoraPlugin();
}
