#include "Art.h"
#include "Effects.h"
#include "Materials.h"
#include "Palette.h"
#include "PanelLayout.h"

// Push keys and the meter source switches. Toggles and selectors are rows of illuminated keys in
// a black bezel: the selected key sits lower and glows; unselected keys stand proud and stay dark.
// A selector's row n shows key n held down; rows past its last key repeat the last look.
namespace Artwork
{
namespace
{
    struct KeyRow
    {
        float width;                     // control width in layout units
        int keys;                        // keys in the row
        juce::Colour lamp;               // colour of a lit key
        std::vector<juce::Colour> chips; // optional colour chip on each key
    };

    constexpr float controlHeight = 35.0f;

    juce::Rectangle<float> keyBounds (const KeyRow& row, int n, bool down)
    {
        const float cx = Layout::keyCentreX ({ 0.0f, 0.0f, row.width, controlHeight }, row.keys, n);
        return juce::Rectangle<float> (Layout::keyWidth, Layout::keyHeight).withCentre ({ cx, controlHeight * 0.5f + (down ? 0.5f : -0.5f) });
    }

    void drawBezel (Canvas& canvas, const KeyRow& row)
    {
        auto& g = canvas.g();
        const auto first = keyBounds (row, 0, false);
        const auto last = keyBounds (row, row.keys - 1, false);
        const auto keys = first.getUnion (last).withCentre ({ first.getUnion (last).getCentreX(), controlHeight * 0.5f });

        juce::Path frame;
        frame.addRoundedRectangle (keys.expanded (3.2f), 4.5f);
        dropShadow (canvas, frame, Palette::shadowDirection * 1.6f, 1.5f, juce::Colours::black.withAlpha (0.7f));
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3a3b3f), 0.0f, keys.getY() - 3.0f, juce::Colour (0xff121214), 0.0f, keys.getBottom() + 3.0f, false));
        g.fillPath (frame);
        g.setColour (juce::Colours::white.withAlpha (0.16f));
        g.drawRoundedRectangle (keys.expanded (2.9f), 4.3f, 0.5f);

        juce::Path well;
        well.addRoundedRectangle (keys.expanded (1.3f), 3.0f);
        g.setColour (juce::Colour (0xff070708));
        g.fillPath (well);
        innerShadow (canvas, well, { 0.0f, 1.2f }, 1.0f, juce::Colours::black);
    }

    void drawKey (Canvas& canvas, const KeyRow& row, int n, bool down)
    {
        auto& g = canvas.g();
        const auto bounds = keyBounds (row, n, down);
        juce::Path body;
        body.addRoundedRectangle (bounds, 2.6f);

        if (down)
        {
            glow (canvas, body, 2.2f, row.lamp.withAlpha (0.75f));
            dropShadow (canvas, body, { 0.2f, 0.5f }, 0.5f, juce::Colours::black.withAlpha (0.7f));

            // A lit cap: bright in the middle where the lamp sits behind it.
            juce::ColourGradient fill (row.lamp.brighter (0.15f), bounds.getX(), bounds.getY(), row.lamp.darker (0.35f), bounds.getX(), bounds.getBottom(), false);
            g.setGradientFill (fill);
            g.fillPath (body);
            const auto hot = bounds.getCentre().translated (0.0f, -1.5f);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xfffff6dc).withAlpha (0.9f), hot.x, hot.y, juce::Colour (0xfffff6dc).withAlpha (0.0f), hot.x + bounds.getWidth() * 0.48f, hot.y, true));
            g.fillPath (body);
        }
        else
        {
            dropShadow (canvas, body, Palette::shadowDirection * 2.0f, 1.3f, juce::Colours::black.withAlpha (0.9f));

            // An unlit cap: frosted off-white plastic with the lamp dark behind it.
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xffcfcbc0), bounds.getX(), bounds.getY(), juce::Colour (0xff8f8c84), bounds.getX(), bounds.getBottom(), false));
            g.fillPath (body);
            juce::Path face;
            face.addRoundedRectangle (bounds.reduced (1.8f, 1.6f).translated (0.0f, -0.3f), 1.8f);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd8d5cc), bounds.getX(), bounds.getY(), juce::Colour (0xffaeaba2), bounds.getX(), bounds.getBottom(), false));
            g.fillPath (face);
        }

        // Lit upper edge and a dark rim, the same on both looks.
        g.setColour (juce::Colours::white.withAlpha (down ? 0.5f : 0.7f));
        g.drawLine (bounds.getX() + 2.5f, bounds.getY() + 0.6f, bounds.getRight() - 2.5f, bounds.getY() + 0.6f, 0.6f);
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.drawRoundedRectangle (bounds, 2.6f, 0.5f);

        if (n < (int) row.chips.size())
        {
            const auto chip = juce::Rectangle<float> (12.0f, 2.4f).withCentre ({ bounds.getCentreX(), bounds.getY() + 4.2f });
            g.setColour (row.chips[(size_t) n]);
            g.fillRoundedRectangle (chip, 1.0f);
            g.setColour (juce::Colours::black.withAlpha (0.35f));
            g.drawRoundedRectangle (chip, 1.0f, 0.35f);
        }
    }

    // Draws the row with key `held` down and lit, or none when held is negative.
    void drawRow (Canvas& canvas, const KeyRow& row, int held)
    {
        drawBezel (canvas, row);
        for (int n = 0; n < row.keys; ++n)
            drawKey (canvas, row, n, n == held);
    }

    juce::Image drawToggle (int columnWidthPx, const std::vector<KeyRow>& columns)
    {
        // Upper frame: off (key up); lower frame: on (key down and lit).
        return drawFilmStrip (columnWidthPx, 70, (int) columns.size(), 2, columns.front().width, controlHeight, [&] (Canvas& canvas, int column, int frame)
                              { drawRow (canvas, columns[(size_t) column], frame == 1 ? 0 : -1); });
    }

    juce::Image drawSelector (int widthPx, int rows, const KeyRow& row)
    {
        return drawFilmStrip (widthPx, 70, 1, rows, row.width, controlHeight, [&] (Canvas& canvas, int, int position)
                              { drawRow (canvas, row, juce::jmin (position, row.keys - 1)); });
    }
} // namespace

juce::Image drawPowerButton()
{
    return drawToggle (110, { { 55.0f, 1, Palette::lampRed, {} } });
}

juce::Image drawNoiseButton()
{
    // The second column is the same key with a green lamp.
    return drawToggle (110, { { 70.0f, 1, Palette::lampAmber, {} }, { 70.0f, 1, Palette::lampGreen, {} } });
}

juce::Image drawTapeTypeButton()
{
    return drawSelector (290, 6, { 145.0f, 3, Palette::lampAmber, { juce::Colour (0xff1a1a1b), juce::Colour (0xff2f6fd6), juce::Colour (0xffd23a2a) } });
}

juce::Image drawBiasButton()
{
    return drawSelector (290, 6, { 145.0f, 3, Palette::lampAmber, {} });
}

juce::Image drawSpeedButton()
{
    return drawSelector (190, 4, { 95.0f, 2, Palette::lampAmber, {} });
}

juce::Image drawMeterSourceSwitch()
{
    // A miniature bat-handle toggle: lever to the left for the input, to the right for the output.
    return drawFilmStrip (48, 34, 1, 2, 24.0f, 17.0f, [] (Canvas& canvas, int, int frame)
                          {
            auto& g = canvas.g();
            const juce::Point<float> centre (12.0f, 8.5f);
            const float side = frame == 0 ? -1.0f : 1.0f;

            juce::Path washer;
            washer.addEllipse (juce::Rectangle<float> (11.0f, 11.0f).withCentre (centre));
            dropShadow (canvas, washer, Palette::shadowDirection * 0.8f, 0.7f, juce::Colours::black.withAlpha (0.8f));
            g.setGradientFill (Materials::sphereGradient (centre, 5.5f, juce::Colour (0xff55575b), 0.4f));
            g.fillPath (washer);

            juce::Path nut;
            nut.addPolygon (centre, 6, 4.0f, juce::MathConstants<float>::pi / 6.0f);
            g.setGradientFill (Materials::sphereGradient (centre, 4.0f, Palette::aluminium, 0.5f));
            g.fillPath (nut);
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            g.strokePath (nut, juce::PathStrokeType (0.35f));

            // The bat: a tapered chrome rod ending in a ball, leaning towards the viewer.
            const juce::Point<float> tip (centre.x + side * 8.8f, centre.y - 1.2f);
            juce::Path lever;
            const auto across = juce::Point<float> (0.0f, 1.0f);
            lever.startNewSubPath (centre - across * 1.5f);
            lever.lineTo (tip - across * 1.1f);
            lever.lineTo (tip + across * 1.1f);
            lever.lineTo (centre + across * 1.5f);
            lever.closeSubPath();
            juce::Path ball;
            ball.addEllipse (juce::Rectangle<float> (3.8f, 3.8f).withCentre (tip));
            lever.addPath (ball);
            lever.setUsingNonZeroWinding (true);

            dropShadow (canvas, lever, { 1.0f, 2.2f }, 0.8f, juce::Colours::black.withAlpha (0.75f));
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff4f5f6), 0.0f, centre.y - 2.0f, juce::Colour (0xff5d6064), 0.0f, centre.y + 1.8f, false));
            g.fillPath (lever);
            g.setGradientFill (Materials::sphereGradient (tip, 1.9f, Palette::chrome, 0.6f));
            g.fillPath (ball);
            g.setColour (juce::Colours::black.withAlpha (0.45f));
            g.strokePath (lever, juce::PathStrokeType (0.25f));

            juce::Path hub;
            hub.addEllipse (juce::Rectangle<float> (3.4f, 3.4f).withCentre (centre));
            g.setGradientFill (Materials::sphereGradient (centre, 1.7f, Palette::chrome, 0.5f));
            g.fillPath (hub); });
}
} // namespace Artwork
