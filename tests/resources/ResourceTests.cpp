/*
 * Checks the pictures and typeface compiled into the two binary-data sets. Every entry from
 * embeddedPictures() must decode at its listed width and height. Each set must hold exactly the
 * resources that list implies, plus the typeface. Some pictures must also meet pixel rules the
 * editor relies on. decodeResource turns a resource name into a juce::Image, which the pixel tests
 * then read back directly.
 */
#include "EmbeddedPictures.h"

#include "CommonBinaryData.h"
#include "PluginBinaryData.h"

#include <gtest/gtest.h>

namespace VNT::Testing
{
namespace
{
    class EmbeddedPictureTest : public ::testing::TestWithParam<EmbeddedPicture>
    {
    };

    // Used as the parameterised test's name suffix, so a failing case reports the picture's
    // resource name.
    std::string nameOf (const ::testing::TestParamInfo<EmbeddedPicture>& info) { return info.param.name; }
} // namespace

TEST_P (EmbeddedPictureTest, DecodesAtItsExactSize)
{
    const auto image = decodeResource (GetParam().name);
    ASSERT_TRUE (image.isValid()) << GetParam().name << " is missing or does not decode";
    EXPECT_EQ (image.getWidth(), GetParam().width);
    EXPECT_EQ (image.getHeight(), GetParam().height);
}

INSTANTIATE_TEST_SUITE_P (Embedded, EmbeddedPictureTest, ::testing::ValuesIn (embeddedPictures()), nameOf);

TEST (EmbeddedResources, EachSetHoldsExactlyItsNamedResources)
{
    // A strip stored frame by frame is a resource a frame; the typeface is the framework's third.
    int product = 0, common = 1;
    for (const auto& picture : embeddedPictures())
        (picture.common ? common : product) += picture.frameByFrame ? picture.frames * picture.columns : 1;
    EXPECT_EQ (PluginBinaryData::namedResourceListSize, product);
    EXPECT_EQ (CommonBinaryData::namedResourceListSize, common);

    int size = 0;
    // A lookup of an unknown name must give null and leave size at 0.
    EXPECT_EQ (PluginBinaryData::getNamedResource ("NoSuchPicture_png", size), nullptr);
    EXPECT_EQ (size, 0);
    // These strips exist only as per-frame resources, so their whole-strip names must not resolve.
    for (const auto* whole : { "KnobRec_png", "VUNeedle_png", "LeftReel_png", "RightReel_png" })
        EXPECT_EQ (PluginBinaryData::getNamedResource (whole, size), nullptr) << whole << " is embedded frame by frame only";
}

TEST (EmbeddedResources, TypefaceLoadsAsSourceSans)
{
    int size = 0;
    const char* data = CommonBinaryData::getNamedResource ("source_sans_pro_otf", size);
    ASSERT_NE (data, nullptr);

    // The bytes go to JUCE with the size the lookup reported; a null typeface means they did not
    // parse as a font.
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
        // A picture without an alpha channel cannot hold transparent pixels, so only pictures with
        // alpha are scanned.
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
        // In panel coordinates the box spans x 695 to 865 and y 113 to 131, starting a little
        // above the label's stated top. The inverted fit transform maps the box back to picture
        // pixels, rounded to whole ones.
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
        // Brightness under 0.3 keeps the white text readable, and a spread under 0.1 means no
        // visible detail sits behind it.
        EXPECT_LT (brightest, 0.3f) << name;
        EXPECT_LT (brightest - darkest, 0.1f) << name;
    }
}
} // namespace VNT::Testing
