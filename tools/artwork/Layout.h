#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// Where everything sits on the tape machine's front panel, in editor pixels of the full view
// (980 x 600 above the 29-pixel bar). The panel's markings are drawn around these rectangles and
// the review composites put the controls back on them.
namespace Artwork::Layout
{
inline constexpr float panelWidth = 980.0f;
inline constexpr float panelHeight = 600.0f;
inline constexpr float barHeight = 29.0f;

// The compact view shows the control deck alone: these panel rows, moved up by this much.
inline constexpr float compactTop = 298.0f;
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

// Every control in the order the editor creates them, with the picture it draws.
inline const std::array<Control, 12> controls{ {
    { "PowerButton", { 68, 512, 55, 35 }, 2, 1 },
    { "NoiseButton", { 250, 512, 70, 35 }, 2, 2 },
    { "VUSwitchLeft", { 401, 463, 24, 17 }, 2, 1 },
    { "VUSwitchRight", { 560, 463, 24, 17 }, 2, 1 },
    { "KnobRec", { 213, 380, 98, 98 }, 101, 1 },
    { "KnobRec", { 666, 380, 98, 98 }, 101, 1 },
    { "KnobRec", { 824, 394, 70, 70 }, 101, 1 },
    { "TapeTypeButton", { 113, 512, 145, 35 }, 6, 1 },
    { "BiasButton", { 680, 512, 145, 35 }, 6, 1 },
    { "SpeedButton", { 816, 512, 95, 35 }, 4, 1 },
    { "VUNeedle", { 342, 375, 135, 70 }, 101, 1 },
    { "VUNeedle", { 500, 375, 135, 70 }, 101, 1 },
} };

inline const juce::Rectangle<int> recLevel = controls[4].bounds;
inline const juce::Rectangle<int> playbackLevel = controls[5].bounds;
inline const juce::Rectangle<int> wowFlutter = controls[6].bounds;
inline const juce::Rectangle<int> meterLeft = controls[10].bounds;
inline const juce::Rectangle<int> meterRight = controls[11].bounds;

// Hot spots: the maker's badge opens the About panel, the name plate switches the compact view.
inline const juce::Rectangle<int> aboutSpot{ 71, 377, 97, 97 };
inline const juce::Rectangle<int> collapseSpot{ 395, 507, 187, 39 };

// Reels: both 358 x 239, drawn at twice that density.
inline constexpr float reelWidth = 358.0f;
inline constexpr float reelHeight = 239.0f;
inline const juce::Point<int> leftReelOrigin{ 124, 1 };
inline const juce::Point<int> rightReelOrigin{ 492, 1 };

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
} // namespace Artwork::Layout
