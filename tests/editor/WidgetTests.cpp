/*
 * Checks the editor's picture-strip widgets: knobs, toggles, switches, the needle meter and image
 * buttons. Each widget is built straight from a named embedded picture, with no parent.
 * Parameterized suites pass a case struct of settings and an expected frame index, and compare it
 * with what the widget reports. Other tests count repaints, drive right- and left-button drags
 * through the support helpers, and render widgets at double density to compare their pixels with
 * the frame cut from the strip.
 */
#include "EditorTestSupport.h"
#include "EmbeddedPictures.h"

#include "editor/Buttons.h"
#include "editor/FrameDrawing.h"
#include "editor/Knob.h"
#include "editor/Meter.h"
#include "editor/Pictures.h"
#include "editor/ThreeWaySwitch.h"
#include "editor/Toggle.h"

#include <cmath>
#include <limits>

namespace VNT::Testing
{
namespace
{
    using WidgetTest = EditorTest;

    // One knob case: the range given to setRange, the value set, and the frame out of 0 to 100 the
    // knob must pick.
    struct KnobFrameCase
    {
        // The frame follows the value's place within the range, so -24..24 at 0 gives half, frame
        // 50.
        double minimum, maximum, value;
        int frame;
    };

    class KnobFrame : public WidgetTest, public ::testing::WithParamInterface<KnobFrameCase>
    {
    };

    // One toggle case: frame 0 is expected exactly when state and inverted differ.
    struct ToggleFrameCase
    {
        bool state, inverted;
        int frame;
    };

    class ToggleFrame : public WidgetTest, public ::testing::WithParamInterface<ToggleFrameCase>
    {
    };

    // One switch case: the switch gets positions, inversion, four frames and a range 0..maximum in
    // steps of 1, then the value; frame is the expected row.
    struct SwitchFrameCase
    {
        int numPositions;
        bool inverted;
        double maximum, value;
        int frame;
    };

    class SwitchFrame : public WidgetTest, public ::testing::WithParamInterface<SwitchFrameCase>
    {
    };

    // One meter case: the value passed in, the value getValue must then return after clamping to
    // 0..1, inversion, and the expected frame.
    struct MeterCase
    {
        double given, stored;
        bool inverted;
        int frame;
    };

    class MeterValue : public WidgetTest, public ::testing::WithParamInterface<MeterCase>
    {
    };

    // A widget drawn from a strip, and the frame of that strip it must show.
    struct DrawnFrameCase
    {
        // Test name suffix, returned by caseName; it must be unique among the cases.
        const char* name;
        // Resource name of the strip, decoded afresh to build the expected picture.
        const char* strip;
        // Size of one frame in strip pixels, twice the widget's bounds, matching the
        // double-density render.
        juce::Point<int> frameSize;
        // Row and column of the strip that the drawn widget must equal.
        int frame, column;
        // Builds a new widget for each run, so no state carries between cases.
        std::function<std::unique_ptr<juce::Component>()> make;
    };

    class DrawnFrame : public WidgetTest, public ::testing::WithParamInterface<DrawnFrameCase>
    {
    };

    // Gives each DrawnFrame instance its case's name in place of an index; GoogleTest accepts only
    // letters, digits and underscores there.
    std::string caseName (const ::testing::TestParamInfo<DrawnFrameCase>& info) { return info.param.name; }
} // namespace

//==============================================================================
TEST_P (KnobFrame, ChoosesTheFrameOfItsValueWithinItsRange)
{
    // Bounds of 98 by 98 draw frames that are 196 by 196 in the strip.
    Knob knob ("KnobRec_png", juce::Rectangle<int> (213, 380, 98, 98));
    knob.setRange (GetParam().minimum, GetParam().maximum);
    knob.setValue (GetParam().value, juce::dontSendNotification);
    EXPECT_EQ (knob.getFrameIndex(), GetParam().frame);
}

// The 0.999 case shows truncation: 0.999 times 100 is 99.9, which becomes frame 99, not 100.
INSTANTIATE_TEST_SUITE_P (Ranges,
                          KnobFrame,
                          ::testing::Values (KnobFrameCase{ 0.0, 1.0, 0.0, 0 },
                                             KnobFrameCase{ 0.0, 1.0, 0.5, 50 },
                                             KnobFrameCase{ 0.0, 1.0, 1.0, 100 },
                                             KnobFrameCase{ 0.0, 1.0, 0.999, 99 }, // truncated, not rounded
                                             KnobFrameCase{ -24.0, 24.0, -24.0, 0 },
                                             KnobFrameCase{ -24.0, 24.0, 0.0, 50 },
                                             KnobFrameCase{ -24.0, 24.0, 24.0, 100 }));

// The frame size comes from the strip, not the bounds: the 70-pixel knob uses the same 196-pixel
// frames.
TEST_F (WidgetTest, KnobTakesItsBoundsAndCutsItsStripInto101Frames)
{
    Knob big ("KnobRec_png", juce::Rectangle<int> (213, 380, 98, 98));
    EXPECT_EQ (big.getBounds(), juce::Rectangle<int> (213, 380, 98, 98));

    Knob small ("KnobRec_png", juce::Rectangle<int> (824, 394, 70, 70));
    EXPECT_EQ (small.getBounds(), juce::Rectangle<int> (824, 394, 70, 70));

    // The 101 frames of the strip.
    EXPECT_EQ (big.getFrameSize().x, 196);
    EXPECT_EQ (big.getFrameSize().y, 196);
}

TEST_P (ToggleFrame, UpperFrameMeansOnUnlessInverted)
{
    // The braced list becomes a juce::Rectangle<int> of x, y, width, height.
    Toggle toggle ("PowerButton_png", { 68, 512, 55, 35 });
    toggle.setInverted (GetParam().inverted);
    toggle.setToggleState (GetParam().state, juce::dontSendNotification);
    EXPECT_EQ (toggle.getFrameIndex(), GetParam().frame);
}

// Inversion swaps the rows: an inverted toggle that is off shows frame 0, the upper frame.
INSTANTIATE_TEST_SUITE_P (States,
                          ToggleFrame,
                          ::testing::Values (ToggleFrameCase{ true, false, 0 },
                                             ToggleFrameCase{ false, false, 1 },
                                             ToggleFrameCase{ true, true, 1 },
                                             ToggleFrameCase{ false, true, 0 }));

TEST_F (WidgetTest, ToggleColumnsSplitTheStripWidth)
{
    // One column spans the whole 220-pixel strip width; two columns split it into two frames 110
    // wide.
    Toggle noise ("NoiseButton_png", { 250, 512, 70, 35 });
    EXPECT_EQ (noise.getFrameSize().x, 220);
    // 70 is 35 at double density, one row per state.
    EXPECT_EQ (noise.getFrameSize().y, 70);
    noise.setNumColumns (2);
    EXPECT_EQ (noise.getFrameSize().x, 110);
}

TEST_P (SwitchFrame, ShowsTheRowOfItsPosition)
{
    ThreeWaySwitch s ("SpeedButton_png", { 816, 512, 95, 35 });
    s.setNumPositions (GetParam().numPositions);
    s.setInverted (GetParam().inverted);
    // Rows are set before the range and value so the chosen row is counted among four.
    s.setNumFrames (4);
    s.setRange (0.0, GetParam().maximum, 1.0);
    s.setValue (GetParam().value, juce::dontSendNotification);
    EXPECT_EQ (s.getFrameIndex(), GetParam().frame);
}

// Inverted three-position switches count rows from the bottom: value 0 shows row 2 and value 2
// shows row 0. Non-inverted ones show the row equal to the value.
INSTANTIATE_TEST_SUITE_P (Positions,
                          SwitchFrame,
                          ::testing::Values (SwitchFrameCase{ 3, true, 2.0, 0.0, 2 }, // as built: inverted
                                             SwitchFrameCase{ 3, true, 2.0, 2.0, 0 },
                                             SwitchFrameCase{ 3, false, 2.0, 0.0, 0 },
                                             SwitchFrameCase{ 3, false, 2.0, 1.0, 1 },
                                             SwitchFrameCase{ 3, false, 2.0, 2.0, 2 },
                                             // Two positions on a strip of four rows: rows 2 and 3 are never shown.
                                             SwitchFrameCase{ 2, false, 1.0, 0.0, 0 },
                                             SwitchFrameCase{ 2, false, 1.0, 1.0, 1 },
                                             SwitchFrameCase{ 2, true, 1.0, 0.0, 1 }));

TEST_F (WidgetTest, SwitchRowsFollowTheirCount)
{
    ThreeWaySwitch speed ("SpeedButton_png", { 816, 512, 95, 35 });
    // With the default three rows, the 280-pixel strip height divides by integer division to 93.
    EXPECT_EQ (speed.getFrameSize().y, 280 / 3);
    speed.setNumFrames (4);
    // Four rows make 280 / 4 = 70. The width is 190, which is 95 at double density.
    EXPECT_EQ (speed.getFrameSize().y, 70);
    EXPECT_EQ (speed.getFrameSize().x, 190);
}

TEST_P (MeterValue, StoresTheClampedValueAndShowsItsFrame)
{
    // The meter takes only a position; its size is fixed, as ImageMeterIsAlways135By70 shows.
    ImageMeter meter ("VUNeedle_png", { 342, 375 });
    meter.setInverted (GetParam().inverted);
    meter.setValue (GetParam().given);
    EXPECT_EQ (meter.getValue(), GetParam().stored);
    EXPECT_EQ (meter.getFrameIndex(), GetParam().frame);
}

// NaN is stored as 0 and infinity as 1. Inversion changes only the frame, never the stored value:
// 0.2 inverted stays 0.2 but shows frame (1 - 0.2) × 100 = 80.
INSTANTIATE_TEST_SUITE_P (Values,
                          MeterValue,
                          ::testing::Values (MeterCase{ 0.5, 0.5, false, 50 },
                                             MeterCase{ 1.0, 1.0, false, 100 },
                                             MeterCase{ 0.999, 0.999, false, 99 },
                                             MeterCase{ 1.7, 1.0, false, 100 },
                                             MeterCase{ -0.2, 0.0, false, 0 },
                                             MeterCase{ std::numeric_limits<double>::quiet_NaN(), 0.0, false, 0 },
                                             MeterCase{ std::numeric_limits<double>::infinity(), 1.0, false, 100 },
                                             MeterCase{ 0.5, 0.5, true, 50 },
                                             MeterCase{ 0.2, 0.2, true, 80 }));

TEST_F (WidgetTest, MeterRepaintsOnlyWhenItsValueChanges)
{
    ImageMeter meter ("VUNeedle_png", { 342, 375 });
    // Made visible before counting, since the repaint checks rely on repaint requests from a shown
    // component.
    meter.setVisible (true);
    const auto repaints = countRepaints (meter);

    // Moving from the starting value 0 to 0.3 is a change, so it gives the first repaint.
    meter.setValue (0.3);
    EXPECT_EQ (*repaints, 1);
    meter.setValue (0.3);
    // 0.3 + 1e-17 rounds to exactly 0.3 in a double, since 1e-17 is below half the spacing of
    // doubles near 0.3; the meter sees the same value.
    meter.setValue (0.3 + 1.0e-17);
    EXPECT_EQ (*repaints, 1);
    // 0.31 falls in frame 31, while 0.3 was in frame 30.
    meter.setValue (0.31);
    EXPECT_EQ (*repaints, 2);

    // A silent input keeps the needle at rest without any repainting.
    meter.setValue (0.0);
    // Taken after the move to 0, which may itself repaint, so only the ten repeats below are
    // measured.
    const int atRest = *repaints;
    for (int i = 0; i < 10; ++i)
        meter.setValue (0.0);
    EXPECT_EQ (*repaints, atRest);
}

TEST_F (WidgetTest, NeedleRepaintsOnlyWhenItMovesToAnotherFrame)
{
    ImageMeter meter ("VUNeedle_png", { 342, 375 });
    meter.setVisible (true);
    // Set before the counter starts, so the move to 0.3 is not counted.
    meter.setValue (0.300);
    const auto repaints = countRepaints (meter);

    // 0.305 × 100 = 30.5 truncates to 30, the frame already shown; the value is still stored, as
    // the next check shows.
    meter.setValue (0.305); // frame 30 still: the same picture
    EXPECT_EQ (*repaints, 0);
    EXPECT_DOUBLE_EQ (meter.getValue(), 0.305);
    meter.setValue (0.315); // frame 31
    EXPECT_EQ (*repaints, 1);
}

TEST (VisibleBounds, AreTheSmallestRectangleHoldingEveryPixelThatIsNotClear)
{
    // Pixels at (2,3) and (6,7) span x 2..6 and y 3..7, so the rectangle is 5 by 5. Alpha 0.1
    // still counts as visible.
    juce::Image picture (juce::Image::ARGB, 10, 10, true);
    picture.setPixelAt (2, 3, juce::Colours::white.withAlpha (0.1f));
    picture.setPixelAt (6, 7, juce::Colours::black);
    EXPECT_EQ (visibleBounds (picture), juce::Rectangle<int> (2, 3, 5, 5));

    juce::Image clear (juce::Image::ARGB, 10, 10, true);
    EXPECT_TRUE (visibleBounds (clear).isEmpty());

    // An RGB image has no alpha channel, so every pixel counts and the whole image is returned.
    juce::Image opaque (juce::Image::RGB, 10, 10, true);
    EXPECT_EQ (visibleBounds (opaque), opaque.getBounds());
}

TEST_F (WidgetTest, ImageMeterIsAlways135By70)
{
    // Zero, larger and negative-placed rectangles all check that only the position is kept and the
    // size is always 135 by 70.
    for (const auto& bounds : { juce::Rectangle<int> (342, 375, 135, 70), juce::Rectangle<int> (10, 20, 0, 0), juce::Rectangle<int> (-5, 7, 400, 300) })
    {
        ImageMeter meter ("VUNeedle_png", bounds.getPosition());
        EXPECT_EQ (meter.getBounds(), juce::Rectangle<int> (bounds.getX(), bounds.getY(), 135, 70));
        // A new meter starts at 0.
        EXPECT_EQ (meter.getValue(), 0.0);
    }
}

TEST_F (WidgetTest, RightButtonDragCallsTheRightButtonFunctionsAroundIt)
{
    // A 98 by 98 knob is dragged from its centre, 49,49, and 43 pixels is the drag distance.
    Knob knob ("KnobRec_png", juce::Rectangle<int> (0, 0, 98, 98));
    knob.setRange (0.0, 1.0);
    knob.setValue (0.5, juce::dontSendNotification);

    juce::StringArray calls;
    // Each callback records the knob's value when it ran, which shows the order of the calls
    // against the value change.
    knob.onRightMouseDown = [&]
    { calls.add ("down at " + juce::String (knob.getValue())); };
    knob.onRightMouseUp = [&]
    { calls.add ("up at " + juce::String (knob.getValue())); };

    // Dragging upward with the right button raises the value.
    drag (knob, { 49.0f, 49.0f }, { 49.0f, 49.0f - 43.0f }, juce::ModifierKeys::rightButtonModifier);
    ASSERT_EQ (calls.size(), 2);
    EXPECT_EQ (calls[0], "down at 0.5"); // before the knob moves
    EXPECT_GT (knob.getValue(), 0.5);    // the right button drags the knob too
    EXPECT_EQ (calls[1], "up at " + juce::String (knob.getValue()));

    calls.clear();
    const double before = knob.getValue();
    // A left-button drag downward lowers the value and must call neither right-button function.
    drag (knob, { 49.0f, 49.0f }, { 49.0f, 49.0f + 43.0f }, juce::ModifierKeys::leftButtonModifier);
    EXPECT_TRUE (calls.isEmpty());
    EXPECT_LT (knob.getValue(), before);
}

TEST_F (WidgetTest, RightButtonWithoutFunctionsStillDrags)
{
    // The right-button functions are left unset here, and the right-button drag must still move
    // the knob.
    Knob knob ("KnobRec_png", juce::Rectangle<int> (0, 0, 98, 98));
    knob.setRange (0.0, 1.0);
    knob.setValue (0.5, juce::dontSendNotification);
    drag (knob, { 49.0f, 49.0f }, { 49.0f, 49.0f - 43.0f }, juce::ModifierKeys::rightButtonModifier);
    EXPECT_GT (knob.getValue(), 0.5);
}

//==============================================================================
// What each widget puts on screen: drawn at 200 %, the strip's frames land pixel for pixel, so the
// picture shows whether the right row and column of the strip were taken.
TEST_P (DrawnFrame, DrawsExactlyTheChosenFrameOfItsStrip)
{
    const auto& c = GetParam();
    // Stops the case early if the strip cannot be decoded, since the comparisons below would mean
    // nothing.
    const auto strip = decodeResource (c.strip);
    ASSERT_TRUE (strip.isValid());

    auto widget = c.make();
    const auto drawn = renderAtDoubleDensity (*widget);
    const auto expected = stripFrame (strip, c.frameSize, c.frame, c.column);
    EXPECT_TRUE (samePixels (drawn, expected)) << "frame " << c.frame << ", column " << c.column;

    // The neighbouring frame looks different, so the comparison above can tell frames apart.
    const auto neighbour = stripFrame (strip, c.frameSize, c.frame == 0 ? 1 : c.frame - 1, c.column);
    EXPECT_FALSE (samePixels (drawn, neighbour));
}

// The expected frames follow the rules above: knob 0.5 gives 50, and an inverted toggle left off
// gives 0. The right-column toggle gives frame 0 when on and 1 when off. Two-position switch at 1
// gives row 1, the meter at 0.5 gives 50, and the button gives frame 0 hovered and 1 held down.
INSTANTIATE_TEST_SUITE_P (
    Widgets,
    DrawnFrame,
    ::testing::Values (
        DrawnFrameCase{ "KnobAtHalf", "KnobRec_png", { 196, 196 }, 50, 0, []
                        {
                            auto knob = std::make_unique<Knob> ("KnobRec_png", juce::Rectangle<int> (0, 0, 98, 98));
                            knob->setRange (0.0, 1.0);
                            knob->setValue (0.5, juce::dontSendNotification);
                            return std::unique_ptr<juce::Component> (std::move (knob));
                        } },
        DrawnFrameCase{ "ToggleOffInverted", "PowerButton_png", { 110, 70 }, 0, 0, []
                        {
                            auto toggle = std::make_unique<Toggle> ("PowerButton_png", juce::Rectangle<int> (0, 0, 55, 35));
                            toggle->setInverted (true);
                            return std::unique_ptr<juce::Component> (std::move (toggle));
                        } },
        DrawnFrameCase{ "ToggleOnRightColumn", "NoiseButton_png", { 110, 70 }, 0, 1, []
                        {
                            auto toggle = std::make_unique<Toggle> ("NoiseButton_png", juce::Rectangle<int> (0, 0, 55, 35));
                            toggle->setNumColumns (2);
                            toggle->setColumn (1);
                            toggle->setToggleState (true, juce::dontSendNotification);
                            return std::unique_ptr<juce::Component> (std::move (toggle));
                        } },
        DrawnFrameCase{ "ToggleOffRightColumn", "NoiseButton_png", { 110, 70 }, 1, 1, []
                        {
                            auto toggle = std::make_unique<Toggle> ("NoiseButton_png", juce::Rectangle<int> (0, 0, 55, 35));
                            toggle->setNumColumns (2);
                            toggle->setColumn (1);
                            return std::unique_ptr<juce::Component> (std::move (toggle));
                        } },
        DrawnFrameCase{ "SwitchSecondOfTwoPositions", "SpeedButton_png", { 190, 70 }, 1, 0, []
                        {
                            auto s = std::make_unique<ThreeWaySwitch> ("SpeedButton_png", juce::Rectangle<int> (0, 0, 95, 35));
                            s->setSliderStyle (juce::Slider::LinearHorizontal);
                            s->setNumPositions (2);
                            s->setNumFrames (4);
                            s->setInverted (false);
                            s->setRange (0.0, 1.0, 1.0);
                            s->setValue (1.0, juce::dontSendNotification);
                            return std::unique_ptr<juce::Component> (std::move (s));
                        } },
        DrawnFrameCase{ "MeterAtHalf", "VUNeedle_png", { 270, 140 }, 50, 0, []
                        {
                            auto meter = std::make_unique<ImageMeter> ("VUNeedle_png", juce::Point<int>());
                            meter->setValue (0.5);
                            return std::unique_ptr<juce::Component> (std::move (meter));
                        } },
        DrawnFrameCase{ "ButtonHovered", "settings_png", { 46, 54 }, 0, 0, []
                        {
                            auto button = std::make_unique<ImageButton> (Pictures::get ("settings_png"), 2, juce::Rectangle<int> (0, 0, 23, 27));
                            button->setState (juce::Button::buttonOver);
                            return std::unique_ptr<juce::Component> (std::move (button));
                        } },
        DrawnFrameCase{ "ButtonHeldDown", "settings_png", { 46, 54 }, 1, 0, []
                        {
                            auto button = std::make_unique<ImageButton> (Pictures::get ("settings_png"), 2, juce::Rectangle<int> (0, 0, 23, 27));
                            button->setState (juce::Button::buttonDown);
                            return std::unique_ptr<juce::Component> (std::move (button));
                        } }),
    caseName);

TEST_F (WidgetTest, TransparentButtonDrawsNothing)
{
    TransparentButton button;
    button.setBounds (0, 0, 40, 30);
    button.setState (juce::Button::buttonDown);
    const auto drawn = renderAtDoubleDensity (button);
    // At double density the 40 by 30 button renders 80 by 60, and even held down every pixel must
    // stay clear.
    EXPECT_TRUE (samePixels (drawn, juce::Image (juce::Image::ARGB, 80, 60, true)));
    EXPECT_EQ (button.getName(), "TransparentButton");
}
} // namespace VNT::Testing
