/*
 * Lists the pictures to render as two sets, each built once on first call and then returned by
 * reference. Each entry gives the file name, the total pixel size, the frame count down, the
 * column count across and the function that draws it. A strip's frame is its width over columns by
 * its height over frames. For example, LeftReel's 2148 x 11472 with 24 frames in 3 columns gives
 * 716 x 478 frames.
 */
#include "PictureSets.h"

#include "Art.h"

namespace Artwork
{
const std::vector<Picture>& productPictures()
{
    static const std::vector<Picture> pictures{
        { "Background.png", 1960, 1200, 1, 1, drawBackground },
        { "HalfBackground.png", 2613, 800, 1, 1, drawHalfBackground },
        { "About.png", 2613, 1600, 1, 1, drawAbout },
        { "HalfAbout.png", 2613, 800, 1, 1, drawHalfAbout },
        { "KnobRec.png", 196, 19796, 101, 1, drawKnobStrip, true },
        { "VUNeedle.png", 270, 14140, 101, 1, drawNeedleStrip, true },
        { "PowerButton.png", 110, 140, 2, 1, drawPowerButton },
        { "NoiseButton.png", 220, 140, 2, 2, drawNoiseButton },
        { "VUSwitchLeft.png", 48, 68, 2, 1, drawMeterSourceSwitch },
        { "VUSwitchRight.png", 48, 68, 2, 1, drawMeterSourceSwitch },
        { "TapeTypeButton.png", 290, 420, 6, 1, drawTapeTypeButton },
        { "BiasButton.png", 290, 420, 6, 1, drawBiasButton },
        { "SpeedButton.png", 190, 280, 4, 1, drawSpeedButton },
        { "LeftReel.png", 2148, 11472, 24, 3, drawLeftReel, true },
        { "RightReel.png", 716, 5736, 12, 1, drawRightReel, true },
    };
    return pictures;
}

const std::vector<Picture>& iconPictures()
{
    static const auto pictures = []
    {
        std::vector<Picture> set;
        // The same sizes as iconSizes in CMakeLists.txt, which installs them.
        for (const int size : { 16, 32, 48, 64, 128, 256 })
        {
            // Captures size by value, so each entry still draws its own size after the loop has
            // ended.
            auto draw = [size]
            { return drawIcon (size); };
            set.push_back ({ "icon-" + juce::String (size) + ".png", size, size, 1, 1, draw });
        }
        return set;
    }();
    return pictures;
}
} // namespace Artwork
