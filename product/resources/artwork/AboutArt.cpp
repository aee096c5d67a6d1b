#include "Art.h"
#include "Effects.h"
#include "Emblem.h"
#include "Materials.h"
#include "Palette.h"
#include "PanelLayout.h"
#include "Typography.h"

// The About panel: the product and maker on the deck's black paint, a credit line, and a clear
// dark band at the upper right where the editor sets its version label (right edge 115 pixels
// from the panel's right edge, top 115 pixels down, in white).
namespace Artwork
{
namespace
{
    struct Composition
    {
        float height; // panel height in editor pixels
        juce::Point<float> badge;
        float badgeRadius;
        float textLeft;
        float nameBaseline;
        float nameSize;
    };

    void drawAboutPanel (Canvas& canvas, const Composition& c)
    {
        auto& g = canvas.g();
        const juce::Rectangle<float> panel (0.0f, 0.0f, Layout::panelWidth, c.height);
        juce::Path whole;
        whole.addRectangle (panel.expanded (2.0f));
        Materials::paint (canvas, whole, Palette::deckPaint);

        // A fine frame line inset from the edges, as on an instrument's rear plate.
        g.setColour (Palette::silkScreenDim.withAlpha (0.45f));
        g.drawRoundedRectangle (panel.reduced (30.0f, 22.0f), 6.0f, 0.8f);
        for (auto corner : { juce::Point<float> (15.0f, 12.0f), { Layout::panelWidth - 15.0f, 12.0f }, { 15.0f, c.height - 12.0f }, { Layout::panelWidth - 15.0f, c.height - 12.0f } })
            Materials::screw (canvas, corner, 4.2f, corner.x * 0.01f + corner.y * 0.02f);

        drawBadge (canvas, c.badge, c.badgeRadius);

        const float left = c.textLeft;
        const float unit = c.nameSize / 64.0f;
        Materials::silkScreen (canvas, Typography::line ("Calvora", Typography::font (Weight::light, c.nameSize, 0.02f), { left, c.nameBaseline }, juce::Justification::left), Palette::silkScreen);
        Materials::silkScreen (canvas, Typography::line (juce::String::fromUTF8 ("TWO-TRACK \xc2\xbc-INCH TAPE MACHINE"), Typography::font (Weight::semibold, 12.0f * unit, 0.3f), { left + 3.0f * unit, c.nameBaseline + 26.0f * unit }, juce::Justification::left), Palette::lampAmber);
        Materials::silkScreen (canvas, Typography::line ("Vantrell Audio", Typography::font (Weight::semibold, 21.0f * unit), { left + 2.0f * unit, c.nameBaseline + 66.0f * unit }, juce::Justification::left), Palette::silkScreen);

        const auto credit = Typography::font (Weight::regular, 12.5f * juce::jmax (0.85f, unit));
        Materials::silkScreen (canvas, Typography::line ("Tape machine model designed and built by Vantrell Audio.", credit, { left + 2.0f * unit, c.nameBaseline + 92.0f * unit }, juce::Justification::left), Palette::silkScreenDim);
        Materials::silkScreen (canvas, Typography::line ("Set in Source Sans 3, licensed under the SIL Open Font License 1.1.", credit, { left + 2.0f * unit, c.nameBaseline + 110.0f * unit }, juce::Justification::left), Palette::silkScreenDim);

        // The version label's band: kept dark and clear, with a rule under it.
        g.setColour (Palette::silkScreenDim.withAlpha (0.5f));
        g.fillRect (juce::Rectangle<float> (Layout::panelWidth - 115.0f - 180.0f, 115.0f + 20.0f, 180.0f, 0.8f));

        Materials::silkScreen (canvas, Typography::line ("CLICK ANYWHERE TO CLOSE", Typography::font (Weight::semibold, 8.5f, 0.3f), { Layout::panelWidth * 0.5f, c.height - 34.0f }, juce::Justification::horizontallyCentred), Palette::silkScreenDim);
    }

    juce::Image render (int widthPx, int heightPx, const Composition& composition)
    {
        Canvas canvas (widthPx, heightPx, Canvas::fitCentred (widthPx, heightPx, Layout::panelWidth, composition.height), true);
        drawAboutPanel (canvas, composition);
        return canvas.image();
    }
} // namespace

juce::Image drawAbout()
{
    return render (2613, 1600, { Layout::panelHeight, { 230.0f, 290.0f }, 120.0f, 410.0f, 285.0f, 84.0f });
}

juce::Image drawHalfAbout()
{
    return render (2613, 800, { Layout::compactHeight, { 150.0f, 151.0f }, 78.0f, 270.0f, 128.0f, 58.0f });
}
} // namespace Artwork
