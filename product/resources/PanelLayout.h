#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// Where everything sits on the tape machine's front panel, in editor pixels of the full view
// (980 x 600 above the 29-pixel bar). The editor places its controls here, the panel's markings are
// drawn around these rectangles, and the review composites and the tests put the controls back on
// them: a moved control is one edit here.
namespace VNT::PanelLayout
{
inline constexpr float panelWidth = 980.0f;
inline constexpr float panelHeight = 600.0f;
inline constexpr float barHeight = 29.0f;

// The compact view shows the control deck alone: these panel rows, moved up by this much.
inline constexpr int compactShift = 298;
inline constexpr float compactTop = (float) compactShift;
inline constexpr float compactHeight = 302.0f;

// Where the upper plate ends and the painted control deck begins.
inline constexpr float deckTop = 297.0f;
inline constexpr float cheekWidth = 20.0f;

struct Control
{
    const char* picture;
    juce::Rectangle<int> bounds;
    int frames;
    int columns;
};

inline const Control power{ "PowerButton", { 68, 512, 55, 35 }, 2, 1 };
inline const Control noise{ "NoiseButton", { 250, 512, 70, 35 }, 2, 2 };
inline const Control meterLeftSource{ "VUSwitchLeft", { 401, 463, 24, 17 }, 2, 1 };
inline const Control meterRightSource{ "VUSwitchRight", { 560, 463, 24, 17 }, 2, 1 };
inline const Control recLevelKnob{ "KnobRec", { 213, 380, 98, 98 }, 101, 1 };
inline const Control pbkLevelKnob{ "KnobRec", { 666, 380, 98, 98 }, 101, 1 };
inline const Control wowFlutterKnob{ "KnobRec", { 824, 394, 70, 70 }, 101, 1 };
inline const Control tapeType{ "TapeTypeButton", { 113, 512, 145, 35 }, 6, 1 };
inline const Control bias{ "BiasButton", { 680, 512, 145, 35 }, 6, 1 };
inline const Control speed{ "SpeedButton", { 816, 512, 95, 35 }, 4, 1 };
inline const Control meterLeftNeedle{ "VUNeedle", { 342, 375, 135, 70 }, 101, 1 };
inline const Control meterRightNeedle{ "VUNeedle", { 500, 375, 135, 70 }, 101, 1 };

// Every control in the order the editor creates them, with the picture it draws.
inline const std::array<Control, 12> controls{ power, noise, meterLeftSource, meterRightSource, recLevelKnob, pbkLevelKnob, wowFlutterKnob, tapeType, bias, speed, meterLeftNeedle, meterRightNeedle };

inline const juce::Rectangle<int> recLevel = recLevelKnob.bounds;
inline const juce::Rectangle<int> playbackLevel = pbkLevelKnob.bounds;
inline const juce::Rectangle<int> wowFlutter = wowFlutterKnob.bounds;
inline const juce::Rectangle<int> meterLeft = meterLeftNeedle.bounds;
inline const juce::Rectangle<int> meterRight = meterRightNeedle.bounds;

// Hot spots: the maker's badge opens the About panel, the name plate switches the compact view,
// the area between the reels chooses how they turn.
inline const juce::Rectangle<int> aboutSpot{ 71, 377, 97, 97 };
inline const juce::Rectangle<int> collapseSpot{ 395, 507, 187, 39 };
inline const juce::Rectangle<int> reelsSpot{ 370, 164, 238, 141 };

// Reels: both 358 x 239, drawn at twice that density.
inline constexpr float reelWidth = 358.0f;
inline constexpr float reelHeight = 239.0f;
inline const juce::Point<int> leftReelOrigin{ 124, 1 };
inline const juce::Point<int> rightReelOrigin{ 492, 1 };
// Frames of the reels' film strips: the supply reel has a column per tape type.
inline constexpr int leftReelFrames = 24;
inline constexpr int leftReelColumns = 3;
inline constexpr int rightReelFrames = 12;

inline juce::Point<float> reelCentre (juce::Point<int> origin)
{
    return origin.toFloat() + juce::Point<float> (reelWidth * 0.5f, reelHeight * 0.5f);
}

// Reel dimensions: flange, windows and the tape packs. The supply pack is twice the take-up
// pack's radius, so at one tape speed the take-up reel turns twice as fast: its strip holds
// half as many frames for the same turn per frame.
inline constexpr float flangeRadius = 117.0f;
inline constexpr float windowOuter = 106.0f;
inline constexpr float windowInner = 45.0f;
inline constexpr float supplyPack = 104.0f;
inline constexpr float takeUpPack = 52.0f;

// Knob travel: the rotary arc from 1.2 pi to 2.8 pi, clockwise from twelve o'clock.
inline constexpr float knobStart = 1.2f * juce::MathConstants<float>::pi;
inline constexpr float knobEnd = 2.8f * juce::MathConstants<float>::pi;

inline float knobAngle (float proportion) { return knobStart + (knobEnd - knobStart) * proportion; }

// The knob's skirt radius in a 98-pixel knob frame; smaller knobs scale the strip down.
inline constexpr float knobSkirtRadius = 37.0f;

// Frame n of a 101-frame strip shows the value n / 100.
inline constexpr int stripFrames = 101;

// Key geometry shared by every push-key control: one key, and the spacing of a row of them.
inline constexpr float keyWidth = 36.0f;
inline constexpr float keyHeight = 26.0f;
inline constexpr float keyPitch = 39.0f;

// Centres of key n of a row of count keys within a control rectangle.
inline float keyCentreX (juce::Rectangle<float> control, int count, int n)
{
    return control.getCentreX() + ((float) n - (float) (count - 1) * 0.5f) * keyPitch;
}
} // namespace VNT::PanelLayout

namespace Artwork
{
namespace Layout = VNT::PanelLayout;
} // namespace Artwork
