#pragma once

#include "PictureComponent.h"

namespace VNT
{
// The About panel: the product's About picture with its version text. It covers the panel area
// and normally lies hidden behind the panel picture; whoever shows it brings it to the front, and
// a click on it sends it back.
class About : public juce::Component
{
public:
    About (const juce::String& version, const juce::String& buildNumber);
    ~About() override;

    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::Label versionLabel;
    PictureComponent picture{ "AboutBackground" };
    juce::String versionText;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (About)
};
} // namespace VNT
