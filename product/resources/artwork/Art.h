#pragma once

#include "Canvas.h"

// Every picture the product embeds. Each function draws one complete picture at
// its final pixel size and frame layout.
namespace Artwork
{
juce::Image drawBackground();
juce::Image drawHalfBackground();
juce::Image drawAbout();
juce::Image drawHalfAbout();

juce::Image drawKnobStrip();
juce::Image drawNeedleStrip();

juce::Image drawPowerButton();
juce::Image drawNoiseButton();
juce::Image drawMeterSourceSwitch();
juce::Image drawTapeTypeButton();
juce::Image drawBiasButton();
juce::Image drawSpeedButton();

juce::Image drawLeftReel();
juce::Image drawRightReel();

// The application icon, square, at the given size in pixels.
juce::Image drawIcon (int size);
} // namespace Artwork
