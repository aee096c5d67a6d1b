#pragma once

#include "UserSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VNT
{
class BaseEditor;

// The editor's settings menu and the keeper of the editor's user settings (the process's one store
// of the JSON file shared by every instance). Message thread only.
class Menu
{
public:
    enum MenuChoice : int
    {
        knobLinear = 1,
        knobCircular = 2,
        sensitivityNormal = 3,
        sensitivityMedium = 4,
        sensitivityLow = 5,
        sizeXS = 6,
        sizeS = 7,
        sizeM = 8,
        sizeL = 9,
        sizeXL = 10,
        sizeXXL = 11,
        checkForUpdates = 12,
        openManual = 13,
        showAbout = 14,
        showInformation = 15,
        savePresetFile = 16
    };

    explicit Menu (BaseEditor& owner);
    virtual ~Menu();

    // Builds the menu and shows it; the choice is handled when the menu closes.
    void show();
    // What a closed menu does with the chosen item id (0 when dismissed).
    void handleResult (int result);

    void setKnobMode (MenuChoice choice);
    void setKnobSensitivity (MenuChoice choice);
    void setUiSize (MenuChoice choice);
    // Writes the settings to the settings file (see UserSettings::save).
    juce::Result saveSettings() { return settings->save(); }
    UserSettings& getSettings() noexcept { return *settings; }

    // The text of the information box.
    juce::String getInformationText() const;
    // The preset text file's content, with "\n" line ends.
    juce::String getPresetText() const;
    // Writes the preset text, with CR LF line ends, to `file` through a temporary file beside it.
    juce::Result writePresetFile (const juce::File& file) const;
    // Asks for a file and writes the preset text to it; a failure is shown in a message box.
    void savePreset();

    MenuChoice getKnobMode() const noexcept { return knobMode; }
    MenuChoice getKnobSensitivity() const noexcept { return knobSensitivity; }
    MenuChoice getUiSize() const noexcept { return uiSize; }

    // The menus as `show` builds them, for the tests.
    juce::PopupMenu createMenu() const;

private:
    void openTheManual();
    void showInformationBox();

    BaseEditor& editor;
    MenuChoice knobMode{};
    MenuChoice knobSensitivity{};
    MenuChoice uiSize{};
    UserSettings::Ptr settings;
    std::unique_ptr<juce::FileChooser> chooser;

    JUCE_DECLARE_NON_COPYABLE (Menu)
};
} // namespace VNT
