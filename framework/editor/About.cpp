/*
 * Shows an About panel with a full-size picture and a version label near its top-right corner,
 * over an opaque black background. Clicking the picture sends the whole panel behind its siblings.
 */
#include "About.h"

#include "CommonBinaryData.h"
#include "Pictures.h"

namespace VNT
{
namespace
{
    juce::Typeface::Ptr embeddedTypeface()
    {
        int size = 0;
        const char* data = CommonBinaryData::getNamedResource ("source_sans_pro_otf", size);
        // Returns null when the resource is absent, which the constructor checks before choosing
        // font options.
        return data != nullptr ? juce::Typeface::createSystemTypefaceFor (data, (size_t) size) : nullptr;
    }
} // namespace

About::About (const juce::String& version, const juce::String& buildNumber)
    : juce::Component ("About")
{
    setOpaque (true);
    picture.setPicture ("About_png");
    // Mouse events on the picture reach this component, so a click anywhere on it triggers
    // mouseUp.
    picture.addMouseListener (this, false);
    addAndMakeVisible (picture);

    versionText = "VERSION " + version + " BUILD " + buildNumber;

    // Measured at 16 but drawn at 14, which leaves the label a little wider than its text. A
    // missing typeface leaves the label in the default font.
    const auto typeface = embeddedTypeface();
    const auto options = typeface != nullptr ? juce::FontOptions (typeface) : juce::FontOptions();
    const auto width = juce::GlyphArrangement::getStringWidth (juce::Font (options.withHeight (16.0f)), versionText);
    versionLabel.setSize ((int) std::ceil (width), (int) options.getHeight());
    versionLabel.setText (versionText, juce::dontSendNotification);
    if (typeface != nullptr)
        versionLabel.setFont (juce::Font (options.withHeight (14.0f)));
    addAndMakeVisible (versionLabel);
}

About::~About() = default;

void About::mouseUp (const juce::MouseEvent&)
{
    toBack();
}

void About::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void About::resized()
{
    picture.setBounds (getLocalBounds());
    // After the picture fills the bounds, the label is placed with its right edge 115 pixels in
    // from the right and its top 115 pixels down.
    versionLabel.setTopLeftPosition (getWidth() - versionLabel.getWidth() - 115, 115);
}
} // namespace VNT
