/*
 * Decodes the pictures the plug-in embeds and lists every picture expected, with its size and
 * film-strip layout. A name is looked up in the product's resources first and in the framework's
 * shared set second. decodeResource checks the name against the table. A picture stored whole is
 * decoded directly. A strip stored frame by frame is rebuilt: each frame's resource is decoded and
 * drawn at its column and row in one transparent ARGB image. If any frame is missing or the wrong
 * size, the result is an invalid image.
 */
#include "EmbeddedPictures.h"

#include "CommonBinaryData.h"
#include "PluginBinaryData.h"

namespace VNT::Testing
{
namespace
{
    // Because the product's set is searched first, a name present in both sets resolves to the
    // product's picture; if neither set has it, data stays null.
    juce::Image decodeOne (const juce::String& name)
    {
        int size = 0;
        const char* data = PluginBinaryData::getNamedResource (name.toRawUTF8(), size);
        if (data == nullptr)
            data = CommonBinaryData::getNamedResource (name.toRawUTF8(), size);
        // An unknown name, or data JUCE cannot decode, gives an invalid juce::Image rather than a
        // failure.
        return data != nullptr ? juce::ImageFileFormat::loadFrom (data, (size_t) size) : juce::Image();
    }
} // namespace

const std::vector<EmbeddedPicture>& embeddedPictures()
{
    // Built once on first call. Fields are in the order name, width, height, frames, columns,
    // frameByFrame, common, so KnobRec's 196 x 19796 in 101 frames of one column makes each frame
    // 196 x 196.
    static const std::vector<EmbeddedPicture> pictures{
        { "Background_png", 1960, 1200, 1, 1, false, false },
        { "HalfBackground_png", 2613, 800, 1, 1, false, false },
        { "About_png", 2613, 1600, 1, 1, false, false },
        { "HalfAbout_png", 2613, 800, 1, 1, false, false },
        { "KnobRec_png", 196, 19796, 101, 1, true, false },
        { "VUNeedle_png", 270, 14140, 101, 1, true, false },
        { "PowerButton_png", 110, 140, 2, 1, false, false },
        { "NoiseButton_png", 220, 140, 2, 2, false, false },
        { "VUSwitchLeft_png", 48, 68, 2, 1, false, false },
        { "VUSwitchRight_png", 48, 68, 2, 1, false, false },
        { "TapeTypeButton_png", 290, 420, 6, 1, false, false },
        { "BiasButton_png", 290, 420, 6, 1, false, false },
        { "SpeedButton_png", 190, 280, 4, 1, false, false },
        { "LeftReel_png", 2148, 11472, 24, 3, true, false },
        { "RightReel_png", 716, 5736, 12, 1, true, false },
        { "banner_png", 342, 108, 2, 1, false, true },
        { "settings_png", 46, 108, 2, 1, false, true },
    };
    return pictures;
}

// A linear scan that returns the first entry with an equal name, or nullptr for a name not in the
// table.
const EmbeddedPicture* findEmbeddedPicture (const juce::String& name)
{
    for (const auto& picture : embeddedPictures())
        if (name == picture.name)
            return &picture;
    return nullptr;
}

juce::Image decodeResource (const char* resourceName)
{
    const auto* picture = findEmbeddedPicture (resourceName);
    // Names missing from the table are still decoded directly, so resources the table does not
    // list stay loadable.
    if (picture == nullptr || !picture->frameByFrame)
        return decodeOne (resourceName);

    // For example, "LeftReel_png" gives the stem "LeftReel".
    const juce::String stem = juce::String (resourceName).upToLastOccurrenceOf ("_png", false, false);
    // Integer division; LeftReel's 2148 x 11472 in 3 columns of 24 frames gives frames of 716 x
    // 478.
    const int frameWidth = picture->width / picture->columns, frameHeight = picture->height / picture->frames;
    juce::Image strip (juce::Image::ARGB, picture->width, picture->height, true);
    juce::Graphics g (strip);
    for (int column = 0; column < picture->columns; ++column)
        for (int frame = 0; frame < picture->frames; ++frame)
        {
            // The last frame of LeftReel's third column is named "LeftReel_2_23_png".
            const auto image = decodeOne (stem + "_" + juce::String (column) + "_" + juce::String (frame) + "_png");
            // One bad frame discards the whole strip instead of leaving a gap in it.
            if (!image.isValid() || image.getWidth() != frameWidth || image.getHeight() != frameHeight)
                return {};
            // Columns run left to right and frames top to bottom, each in its own cell.
            g.drawImageAt (image, column * frameWidth, frame * frameHeight);
        }
    return strip;
}
} // namespace VNT::Testing
