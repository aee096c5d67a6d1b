/*
 * Draws the bottom bar's two film strips, the banner and the settings gear, and lists them with
 * their file names. Each strip has one column and two rows of frames. Row 1 is the held-down
 * frame, drawn half a unit lower and in amber instead of grey.
 */
#include "Canvas.h"
#include "Materials.h"
#include "Palette.h"
#include "PictureSet.h"
#include "Typography.h"

// The bar along the bottom edge: the maker's banner and the settings gear, each with a normal and
// a held-down frame. Held down, they light up in the panel's amber.
namespace Artwork
{
namespace
{
    juce::Colour ink (bool down) { return down ? Palette::lampAmber : juce::Colour (0xffaeb1b5); }

    void drawMark (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour)
    {
        g.setColour (colour);
        g.drawEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre), radius * 0.12f);
        // The letter is centred on the ring, nudged down by 2% of the radius. Ring stroke and
        // letter size both scale with the radius.
        g.fillPath (Typography::line ("V", Typography::font (Weight::bold, radius * 1.45f), centre.translated (0.0f, radius * 0.02f), juce::Justification::centred));
    }

    juce::Image drawBanner()
    {
        // Frames are 342 by 54 pixels drawn from 171 by 27 layout units, so the art renders at
        // twice its layout size. The ignored argument is the column, always 0 here; the row serves
        // as the frame number.
        return drawFilmStrip (342, 54, 1, 2, 171.0f, 27.0f, [] (Canvas& canvas, int, int frame)
                              {
            auto& g = canvas.g();
            const bool down = frame == 1;
            const float y = 13.5f + (down ? 0.5f : 0.0f);
            drawMark (g, { 13.0f, y }, 9.0f, ink (down));
            g.fillPath (Typography::line ("VANTRELL AUDIO", Typography::font (Weight::semibold, 11.5f, 0.28f), { 29.0f, y }, juce::Justification::centredLeft)); });
    }

    juce::Image drawSettingsButton()
    {
        return drawFilmStrip (46, 54, 1, 2, 23.0f, 27.0f, [] (Canvas& canvas, int, int frame)
                              {
            auto& g = canvas.g();
            const bool down = frame == 1;
            const juce::Point<float> centre (11.5f, 13.5f + (down ? 0.5f : 0.0f));

            // A gear of eight teeth around a hole.
            juce::Path gear;
            constexpr int teeth = 8;
            for (int i = 0; i < teeth * 4; ++i)
            {
                // There are 32 steps around the circle, four per tooth. Steps 0 and 1 of each
                // group sit on the outer radius and 2 and 3 on the inner. Angle 0 points up, since
                // sin gives x and minus cos gives y. The half-step shift puts steps 0 and 1 either
                // side of the top, centring tooth 0 there.
                const float a = juce::MathConstants<float>::twoPi * ((float) i - 0.5f) / (float) (teeth * 4);
                const float r = (i % 4 == 0 || i % 4 == 1) ? 7.6f : 5.6f;
                const juce::Point<float> p (centre.x + r * std::sin (a), centre.y - r * std::cos (a));
                if (i == 0)
                    gear.startNewSubPath (p);
                else
                    gear.lineTo (p);
            }
            gear.closeSubPath();
            gear = gear.createPathWithRoundedCorners (0.6f);
            // Under the even-odd filling set next, this circle inside the toothed outline is cut
            // out as the hole.
            gear.addEllipse (juce::Rectangle<float> (5.2f, 5.2f).withCentre (centre));
            gear.setUsingNonZeroWinding (false);
            g.setColour (ink (down));
            g.fillPath (gear); });
    }
} // namespace

const std::vector<Picture>& commonPictures()
{
    static const std::vector<Picture> pictures{
        { "banner.png", 342, 108, 2, 1, drawBanner },
        { "settings.png", 46, 108, 2, 1, drawSettingsButton },
    };
    return pictures;
}
} // namespace Artwork
