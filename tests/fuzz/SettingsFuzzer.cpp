#include "CalvoraEditor.h"
#include "FuzzCheck.h"
#include "ScratchFolder.h"

#include <cstdint>

// Any bytes as the user settings file, read by the framework's reader and by the front panel as
// it opens: no crash, a settings object or nothing, and a panel whose menu choices and size are
// among those it offers and follow the file where it names a known choice.

namespace
{
// The panel reads its settings from a file in a scratch folder.
juce::File scratchSettingsFile()
{
    const auto file = fuzzScratchFolder().getChildFile ("settings/settings.json");
    VNT::UserSettings::setDefaultFile (file);
    return file;
}

struct Fixture
{
    const bool juceInitialised = []
    {
        juce::initialiseJuce_GUI();
        return true;
    }();
    const juce::File settingsFile = scratchSettingsFile();
    VNT::CalvoraProcessor processor;
    // The pictures stay decoded from one input's panel to the next, as they do in a host with
    // another panel open: each input is about the settings, not about decoding the pictures.
    VNT::Pictures::User keepPictures;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // Made once and never destroyed: JUCE stays up until the process ends (shutting it down from
    // a static's destructor, after other statics are gone, crashes on the way out).
    static Fixture& fixture = *new Fixture();
    using VNT::Menu;

    fixture.settingsFile.getParentDirectory().createDirectory();
    CALVORA_FUZZ_CHECK (fixture.settingsFile.replaceWithData (data, size));

    const auto settings = VNT::UserSettings::readFile (fixture.settingsFile);
    CALVORA_FUZZ_CHECK (settings.isVoid() || settings.isObject());

    VNT::CalvoraEditor editor (fixture.processor);
    CALVORA_FUZZ_CHECK (editor.getMenu().getKnobMode() == Menu::knobLinear || editor.getMenu().getKnobMode() == Menu::knobCircular);
    CALVORA_FUZZ_CHECK (editor.getMenu().getKnobSensitivity() >= Menu::sensitivityNormal && editor.getMenu().getKnobSensitivity() <= Menu::sensitivityLow);
    CALVORA_FUZZ_CHECK (editor.getMenu().getUiSize() >= Menu::sizeXS && editor.getMenu().getUiSize() <= Menu::sizeXXL);
    // What the file says, where it says something the panel knows, is what the panel shows.
    CALVORA_FUZZ_CHECK ((settings.getProperty ("knob_mode", {}).toString() == "circular") == (editor.getMenu().getKnobMode() == Menu::knobCircular));
    const juce::StringArray sizes{ "xs", "s", "m", "l", "xl", "xxl" };
    if (const int sizeIndex = sizes.indexOf (settings.getProperty ("gui_size", {}).toString()); sizeIndex >= 0)
        CALVORA_FUZZ_CHECK (editor.getMenu().getUiSize() == Menu::sizeXS + sizeIndex);
    CALVORA_FUZZ_CHECK (editor.getWidth() > 0 && editor.getWidth() <= 2 * 980 + 1);
    CALVORA_FUZZ_CHECK (editor.getHeight() > 0 && editor.getHeight() <= 2 * VNT::CalvoraEditor::fullHeight + 1);
    return 0;
}
