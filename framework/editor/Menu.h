#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace VNT
{
class BaseEditor;

// The editor's settings menu and the keeper of the user settings (a JSON file shared by every
// instance). Message thread only.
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
    // Writes the settings object to the settings file. The old file is replaced only by a
    // completely written new one; on failure it stays as it was.
    juce::Result saveSettings();

    // The text of the information box.
    juce::String getInformationText() const;
    // The preset text file's content, with "\n" line ends.
    juce::String getPresetText() const;
    // Writes the preset text, with CR LF line ends, to `file` through a temporary file beside it.
    juce::Result writePresetFile (const juce::File& file) const;
    // Asks for a file and writes the preset text to it; a failure is shown in a message box.
    void savePreset();

    BaseEditor& editor;
    MenuChoice knobMode{};
    MenuChoice knobSensitivity{};
    MenuChoice uiSize{};
    juce::DynamicObject::Ptr settings{ new juce::DynamicObject() };
    juce::File settingsFile;

    // The user settings as they are on disk: an object, or void when the file is missing,
    // unreadable or holds no JSON object.
    static juce::var readSettingsFile (const juce::File& file);
    static juce::File defaultSettingsFile();

private:
    void openTheManual();
    void showInformationBox();

    std::unique_ptr<juce::FileChooser> chooser;

    JUCE_DECLARE_NON_COPYABLE (Menu)
};
} // namespace VNT
