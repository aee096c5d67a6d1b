#include "FilmStrip.h"

#include "CommonBinaryData.h"
#include "PluginBinaryData.h"

#include <gtest/gtest.h>

namespace VNT::Testing
{
namespace
{
    struct PictureSize
    {
        const char* name;
        int width;
        int height;
    };

    class EmbeddedPicture : public ::testing::TestWithParam<PictureSize>
    {
    };

    std::string nameOf (const ::testing::TestParamInfo<PictureSize>& info) { return info.param.name; }
} // namespace

TEST_P (EmbeddedPicture, DecodesAtItsExactSize)
{
    const auto image = decodeResource (GetParam().name);
    ASSERT_TRUE (image.isValid()) << GetParam().name << " is missing or does not decode";
    EXPECT_EQ (image.getWidth(), GetParam().width);
    EXPECT_EQ (image.getHeight(), GetParam().height);
}

INSTANTIATE_TEST_SUITE_P (Product,
                          EmbeddedPicture,
                          ::testing::Values (PictureSize{ "Background_png", 1960, 1200 },
                                             PictureSize{ "HalfBackground_png", 2613, 800 },
                                             PictureSize{ "About_png", 2613, 1600 },
                                             PictureSize{ "HalfAbout_png", 2613, 800 },
                                             PictureSize{ "KnobRec_png", 196, 19796 },
                                             PictureSize{ "VUNeedle_png", 270, 14140 },
                                             PictureSize{ "PowerButton_png", 110, 140 },
                                             PictureSize{ "NoiseButton_png", 220, 140 },
                                             PictureSize{ "VUSwitchLeft_png", 48, 68 },
                                             PictureSize{ "VUSwitchRight_png", 48, 68 },
                                             PictureSize{ "TapeTypeButton_png", 290, 420 },
                                             PictureSize{ "BiasButton_png", 290, 420 },
                                             PictureSize{ "SpeedButton_png", 190, 280 },
                                             PictureSize{ "LeftReel_png", 2148, 11472 },
                                             PictureSize{ "RightReel_png", 716, 5736 }),
                          nameOf);

INSTANTIATE_TEST_SUITE_P (Framework,
                          EmbeddedPicture,
                          ::testing::Values (PictureSize{ "banner_png", 342, 108 },
                                             PictureSize{ "settings_png", 46, 108 }),
                          nameOf);

TEST (EmbeddedResources, EachSetHoldsExactlyItsNamedResources)
{
    EXPECT_EQ (PluginBinaryData::namedResourceListSize, 15);
    EXPECT_EQ (CommonBinaryData::namedResourceListSize, 3);

    int size = 0;
    EXPECT_EQ (PluginBinaryData::getNamedResource ("NoSuchPicture_png", size), nullptr);
    EXPECT_EQ (size, 0);
}

TEST (EmbeddedResources, TypefaceLoadsAsSourceSans)
{
    int size = 0;
    const char* data = CommonBinaryData::getNamedResource ("source_sans_pro_otf", size);
    ASSERT_NE (data, nullptr);

    const auto typeface = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    ASSERT_NE (typeface, nullptr);
    EXPECT_TRUE (typeface->getName().startsWith ("Source Sans")) << typeface->getName();
}

TEST (EmbeddedResources, PanelAndAboutPicturesHaveNoTransparentPixels)
{
    // The editor draws them as opaque components: any hole would show black.
    for (const auto* name : { "Background_png", "HalfBackground_png", "About_png", "HalfAbout_png" })
    {
        const auto image = decodeResource (name);
        ASSERT_TRUE (image.isValid()) << name;
        if (!image.hasAlphaChannel())
            continue;
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        int transparent = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                transparent += pixels.getPixelColour (x, y).getAlpha() < 255 ? 1 : 0;
        EXPECT_EQ (transparent, 0) << name;
    }
}

TEST (EmbeddedResources, AboutPicturesKeepTheVersionLabelsPlaceDarkAndClear)
{
    // The About panel sets its white version label with its right edge 115 pixels from the
    // panel's right edge and its top 115 pixels down; the picture is fitted into the panel.
    for (const auto& [name, panelHeight] : { std::pair{ "About_png", 600.0f }, std::pair{ "HalfAbout_png", 302.0f } })
    {
        const auto image = decodeResource (name);
        ASSERT_TRUE (image.isValid()) << name;

        const juce::Rectangle<float> panel (0.0f, 0.0f, 980.0f, panelHeight);
        const auto toPicture = juce::RectanglePlacement (juce::RectanglePlacement::centred).getTransformToFit (image.getBounds().toFloat(), panel).inverted();
        const auto label = juce::Rectangle<float> (980.0f - 115.0f - 170.0f, 113.0f, 170.0f, 18.0f).transformedBy (toPicture).toNearestInt();

        float darkest = 1.0f, brightest = 0.0f;
        for (int y = label.getY(); y < label.getBottom(); ++y)
        {
            for (int x = label.getX(); x < label.getRight(); ++x)
            {
                const float b = image.getPixelAt (x, y).getBrightness();
                darkest = std::min (darkest, b);
                brightest = std::max (brightest, b);
            }
        }
        EXPECT_LT (brightest, 0.3f) << name;
        EXPECT_LT (brightest - darkest, 0.1f) << name;
    }
}
} // namespace VNT::Testing
