#include "CalvoraEditor.h"

#include <iostream>

// Draws the front panel into PNG files, full and compact, at 100 % and 200 %, for review:
//     calvora-screenshot OUTPUT_FOLDER
// The user's settings file is neither read nor written.
namespace
{
bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}

int run (const juce::File& folder)
{
    if (!folder.createDirectory())
    {
        std::cerr << "calvora-screenshot: cannot create " << folder.getFullPathName() << "\n";
        return 2;
    }

    // The panel at its defaults, with a settings file of its own.
    const juce::TemporaryFile settings (".json");
    VNT::UserSettings::setDefaultFile (settings.getFile());
    VNT::CalvoraProcessor processor;
    auto editor = std::make_unique<VNT::CalvoraEditor> (processor);
    editor->setVisible (true);

    // The reels decode in the background; wait until both have drawn.
    for (int i = 0; i < 300 && !(editor->getLeftReel().hasPicture() && editor->getRightReel().hasPicture()); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    int failures = 0;
    for (const bool compact : { false, true })
    {
        editor->getCollapseButton().setToggleState (compact, juce::dontSendNotification);
        editor->resized();
        for (const float scale : { 1.0f, 2.0f })
        {
            const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, scale);
            const auto file = folder.getChildFile (juce::String ("panel-") + (compact ? "compact" : "full") + "-" + juce::String ((int) (scale * 100)) + ".png");
            if (writePng (image, file))
                std::cout << file.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight() << ")\n";
            else
                ++failures;
        }
    }
    editor.reset();
    return failures == 0 ? 0 : 1;
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: calvora-screenshot OUTPUT_FOLDER\n";
        return 2;
    }
    const juce::ScopedJuceInitialiser_GUI juce;
    return run (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
}
