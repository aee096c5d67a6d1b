/*
 * Builds review images from pictures already written to disk. It loads the font and every common
 * and product picture, composes the full editor, the compact editor and a contact sheet of all
 * frames, and writes them as PNGs. Composites are laid out in editor pixels from the layout and
 * scaled by 2 into image pixels, using frame 0 of column 0 of each strip. Pictures are looked up
 * by file name without extension, so every name used here must match an entry of one of the sets.
 */
#include "Review.h"

#include "Canvas.h"
#include "PanelLayout.h"
#include "PictureSets.h"
#include "Typography.h"

#include <iostream>

namespace Artwork
{
namespace
{
    constexpr float scale = 2.0f; // review pictures are drawn at the pictures' own density

    struct Loaded
    {
        Picture picture;
        juce::Image image;
    };

    // Stops at the first picture that cannot be read, after reporting it. Entries read before then
    // stay in into, but the caller gives up on the whole review.
    bool load (const std::vector<Picture>& set, const juce::File& folder, std::vector<Loaded>& into)
    {
        for (const auto& picture : set)
        {
            auto image = readPicture (picture, folder);
            if (!image.isValid())
            {
                std::cerr << "calvora_artwork: cannot read " << picture.file << " from " << folder.getFullPathName() << "\n";
                return false;
            }
            into.push_back ({ picture, image });
        }
        return true;
    }

    // Matches on name plus ".png"; a name with no match asserts in debug builds and otherwise
    // falls back to the first entry.
    const Loaded& find (const std::vector<Loaded>& pictures, const juce::String& name)
    {
        for (const auto& loaded : pictures)
            if (loaded.picture.file == name + ".png")
                return loaded;
        jassertfalse;
        return pictures.front();
    }

    // Draws frame 0 of column 0 of a strip into an editor rectangle.
    void drawFirstFrame (juce::Graphics& g, const Loaded& strip, juce::Rectangle<float> editorBounds)
    {
        // A frame is the image split evenly by columns across and frames down. For LeftReel that
        // is 2148 / 3 = 716 by 11472 / 24 = 478, which matches drawReel's frame size of twice the
        // reel's editor size, so at scale 2 it fills the reel rectangle exactly.
        const int frameWidth = strip.image.getWidth() / strip.picture.columns;
        const int frameHeight = strip.image.getHeight() / strip.picture.frames;
        const auto dest = (editorBounds * scale).toNearestInt();
        g.drawImage (strip.image, dest.getX(), dest.getY(), dest.getWidth(), dest.getHeight(), 0, 0, frameWidth, frameHeight);
    }

    void drawControls (juce::Graphics& g, const std::vector<Loaded>& pictures, float yShift)
    {
        for (const auto& control : Layout::controls)
        {
            auto bounds = control.bounds.toFloat();
            // The needle strip's 270 x 140 frames (14140 / 101) are shown at 135 x 70 editor
            // pixels instead of the layout bounds.
            if (juce::String (control.picture) == "VUNeedle")
                bounds.setSize (135.0f, 70.0f);
            drawFirstFrame (g, find (pictures, control.picture), bounds.translated (0.0f, yShift));
        }
    }

    void drawBar (juce::Graphics& g, const std::vector<Loaded>& common, float panelHeight)
    {
        // The bar lies below the panel, so its top is panelHeight. The banner is inset 2 pixels
        // from the left and from the bar's top, and the settings picture is placed 46 pixels from
        // the right and 28 up from the bottom.
        const float editorHeight = panelHeight + Layout::barHeight;
        drawFirstFrame (g, find (common, "banner"), { 2.0f, editorHeight - Layout::barHeight + 2.0f, 171.0f, 27.0f });
        drawFirstFrame (g, find (common, "settings"), { Layout::panelWidth - 46.0f, editorHeight - 28.0f, 23.0f, 27.0f });
    }

    juce::Image composeFull (const std::vector<Loaded>& product, const std::vector<Loaded>& common)
    {
        juce::Image out (juce::Image::RGB, (int) (Layout::panelWidth * scale), (int) ((Layout::panelHeight + Layout::barHeight) * scale), true, juce::SoftwareImageType());
        juce::Graphics g (out);
        g.fillAll (juce::Colours::black);
        // The background is already at image density, so it is drawn unscaled at the origin.
        g.drawImageAt (find (product, "Background").image, 0, 0);

        const juce::Rectangle<float> reelSize (Layout::reelWidth, Layout::reelHeight);
        // The right reel goes first so the left one covers it wherever their rectangles overlap.
        drawFirstFrame (g, find (product, "RightReel"), reelSize.withPosition (Layout::rightReelOrigin.toFloat()));
        drawFirstFrame (g, find (product, "LeftReel"), reelSize.withPosition (Layout::leftReelOrigin.toFloat()));
        drawControls (g, product, 0.0f);
        drawBar (g, common, Layout::panelHeight);
        return out;
    }

    juce::Image composeCompact (const std::vector<Loaded>& product, const std::vector<Loaded>& common)
    {
        juce::Image out (juce::Image::RGB, (int) (Layout::panelWidth * scale), (int) ((Layout::compactHeight + Layout::barHeight) * scale), true, juce::SoftwareImageType());
        juce::Graphics g (out);
        // Filled black first, so whatever the aspect-kept background leaves uncovered stays black.
        g.fillAll (juce::Colours::black);

        // As the editor's image component shows it: fitted with its aspect ratio kept.
        g.drawImage (find (product, "HalfBackground").image, juce::Rectangle<float> (0.0f, 0.0f, Layout::panelWidth, Layout::compactHeight) * scale, juce::RectanglePlacement::centred);
        // Controls keep their full-panel bounds and are moved up by compactTop.
        drawControls (g, product, -Layout::compactTop);

        // The shading strip across the top of the compact view.
        g.setGradientFill (juce::ColourGradient (juce::Colours::black, 0.0f, 0.0f, juce::Colours::transparentBlack, 0.0f, 35.0f * scale, false));
        g.fillRect (0.0f, 0.0f, Layout::panelWidth * scale, 35.0f * scale);
        drawBar (g, common, Layout::compactHeight);
        return out;
    }

    // Every picture with its frames tiled, scaled so that the whole set fits one sheet.
    juce::Image composeContactSheet (const std::vector<Loaded>& pictures)
    {
        constexpr int width = 2400;
        constexpr int margin = 24;
        constexpr int heading = 30;

        struct Tile
        {
            const Loaded* loaded;
            float shrink;
            int across;
            int rows;
            int frameWidth;
            int frameHeight;
        };
        std::vector<Tile> tiles;
        // Every tile is sized in a first pass so the sheet can be allocated at its final height.
        // The drawing pass repeats the same cell arithmetic and must stay in step with it.
        int height = margin;
        for (const auto& loaded : pictures)
        {
            const int frames = loaded.picture.frames * loaded.picture.columns;
            const int frameWidth = loaded.image.getWidth() / loaded.picture.columns;
            const int frameHeight = loaded.image.getHeight() / loaded.picture.frames;
            // The smallest of 1, the fit to the usable 2352-pixel width, 0.3 for many-frame strips
            // wider than 400 and 0.6 for single pictures. For LeftReel (716 wide, 72 frames) that
            // is 0.3, giving 220-pixel cells, 10 across and 8 rows. For Background (1960 wide, one
            // frame) it is 0.6, giving one 1182-pixel cell.
            const float shrink = juce::jmin (1.0f, (float) (width - 2 * margin) / (float) frameWidth, frames > 1 && frameWidth > 400 ? 0.3f : 1.0f, frames == 1 ? 0.6f : 1.0f);
            const int cellWidth = (int) ((float) frameWidth * shrink) + 6;
            // At least one cell per row even if a cell is wider than the sheet, and never more
            // cells than the picture has frames.
            const int across = juce::jmax (1, juce::jmin (frames, (width - 2 * margin) / cellWidth));
            const int rows = (frames + across - 1) / across;
            tiles.push_back ({ &loaded, shrink, across, rows, frameWidth, frameHeight });
            height += heading + rows * ((int) ((float) frameHeight * shrink) + 6) + margin;
        }

        juce::Image out (juce::Image::RGB, width, height, true, juce::SoftwareImageType());
        juce::Graphics g (out);
        g.fillAll (juce::Colour (0xff4a4c50));
        const auto label = Typography::font (Weight::semibold, 20.0f);

        int y = margin;
        for (const auto& tile : tiles)
        {
            const auto& p = tile.loaded->picture;
            g.setColour (juce::Colours::white);
            g.setFont (label);
            g.drawText (p.file + "  " + juce::String (tile.loaded->image.getWidth()) + " x " + juce::String (tile.loaded->image.getHeight()) + ", " + juce::String (p.frames) + (p.columns > 1 ? " frames x " + juce::String (p.columns) + " columns" : juce::String (" frames")),
                        margin,
                        y,
                        width - 2 * margin,
                        heading,
                        juce::Justification::centredLeft);
            y += heading;

            const int cellWidth = (int) ((float) tile.frameWidth * tile.shrink) + 6;
            const int cellHeight = (int) ((float) tile.frameHeight * tile.shrink) + 6;
            int index = 0;
            // Frames are tiled column by column: all of column 0's frames, then column 1's, with
            // one running index wrapping across rows.
            for (int column = 0; column < p.columns; ++column)
            {
                for (int frame = 0; frame < p.frames; ++frame, ++index)
                {
                    const int x = margin + (index % tile.across) * cellWidth;
                    const int top = y + (index / tile.across) * cellHeight;
                    // Each cell leaves a 6-pixel gutter to the right and below; the source
                    // rectangle picks the column and frame out of the strip.
                    g.drawImage (tile.loaded->image, x, top, cellWidth - 6, cellHeight - 6, column * tile.frameWidth, frame * tile.frameHeight, tile.frameWidth, tile.frameHeight);
                }
            }
            y += tile.rows * cellHeight + margin;
        }
        return out;
    }
} // namespace

bool writeReview (const juce::File& commonFolder, const juce::File& productFolder, const juce::File& output)
{
    const auto fonts = commonFolder.getChildFile ("source_sans_pro.otf");
    juce::MemoryBlock data;
    // Fails before reading any picture if the font file is missing or Typography rejects it; the
    // contact sheet's labels are set in Typography's font.
    if (!fonts.loadFileAsData (data) || !Typography::loadRegular (data))
        return false;

    std::vector<Loaded> common, product;
    if (!load (commonPictures(), commonFolder, common) || !load (productPictures(), productFolder, product))
        return false;

    // Product pictures come first on the contact sheet, then the common ones.
    std::vector<Loaded> all = product;
    all.insert (all.end(), common.begin(), common.end());

    // The writes short-circuit: once one fails, the later files are not written and false is
    // returned.
    return output.createDirectory()
           && writePng (composeFull (product, common), output.getChildFile ("composite-full.png"))
           && writePng (composeCompact (product, common), output.getChildFile ("composite-compact.png"))
           && writePng (composeContactSheet (all), output.getChildFile ("contact-sheet.png"));
}
} // namespace Artwork
