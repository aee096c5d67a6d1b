#pragma once

#include "editor/FilmStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace VNT
{
// How the reels animate; also the ids of the reels menu. 0 is a dismissed menu, not a state.
enum ReelsState : int
{
    sync = 1,       // only while the host's transport runs
    continuous = 2, // always
    disabled = 3    // never
};

// A tape reel that flips through a film strip of rotation frames on its own timer, one frame per
// paint. Each frame is decoded when it is first drawn, so the first paint shows the reel whole.
class Reel : public juce::Timer, public juce::Component
{
public:
    static constexpr int width = 358;
    static constexpr int height = 239;

    Reel (const juce::String& imageName, int numFrames, juce::Rectangle<int> position, std::atomic<bool>& playing, ReelsState* state);
    ~Reel() override;

    void timerCallback() override;
    void paint (juce::Graphics& g) override;

    void setNumColumns (int n);
    void setColumn (int c);
    void setFast (bool f);

    // The panel picture behind the reel. With it the reel is opaque: each frame is drawn over its
    // part of the panel, so a turn repaints nothing behind the reel.
    void setBackdrop (Backdrop panel);
    const Backdrop& getBackdrop() const noexcept { return backdrop; }

    // Whether the next paint moves the reel on.
    bool isTurning() const noexcept;

    bool hasPicture() const noexcept { return strip.getFrameSize().x > 0; }
    int getColumn() const noexcept { return column; }
    int getNumColumns() const noexcept { return strip.getNumColumns(); }
    int getFrameCounter() const noexcept { return frameCounter; }
    bool isFast() const noexcept { return fast; }

private:
    void updateTurningArea();

    FilmStrip strip;
    int column = 0;
    int frameCounter = 0;
    bool fast = false;
    ReelsState* state;
    std::atomic<bool>& playing;

    Backdrop backdrop;
    // The part of the reel its frames ever change (the flange and what it holds); the corners
    // stay the panel's.
    juce::Rectangle<int> turningArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Reel)
};

// Shading across the top of the compact view: black at the top edge, clear at the bottom.
class Gradient : public juce::Component
{
public:
    Gradient() = default;
    ~Gradient() override;

    void paint (juce::Graphics& g) override;
};
} // namespace VNT
