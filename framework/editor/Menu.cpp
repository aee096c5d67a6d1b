/*
 * Builds the editor's settings popup and carries out its choices. Knob mode, knob sensitivity and
 * interface size each change the editor's knobs or scale, record the choice in the shared user
 * settings and save them. The other items open the update page, the manual, the About panel or an
 * information box, or save a preset. show builds the menu through createMenu and sends the
 * asynchronous result back through the editor to handleResult, so item ids double as MenuChoice
 * values. Presets are plain text listing each knob, toggle and three-way switch by component ID.
 */
#include "Menu.h"

#include "BaseEditor.h"
#include "SystemInfo.h"

#include <locale>
#include <sstream>

namespace VNT
{
namespace
{
    // One entry of the GUI Size submenu: the interface scale factor, the label shown in the menu
    // and the word stored in the settings file.
    struct SizeChoice
    {
        float scale;
        const char* menuText;
        const char* settingsText;
    };

    // The order matches the ids, so an entry's index is its id minus sizeXS: sizeXS (6) is entry 0
    // and sizeXXL (11) is entry 5.
    constexpr SizeChoice sizeChoices[] = {
        { 0.8f, "XS (80%)", "xs" },
        { 0.9f, "S (90%)", "s" },
        { 1.0f, "M (100%)", "m" },
        { 1.1f, "L (110%)", "l" },
        { 1.5f, "XL (150%)", "xl" },
        { 2.0f, "XXL (200%)", "xxl" },
    };

    const SizeChoice& sizeChoice (int choice)
    {
        // Any id outside sizeXS to sizeXXL, such as 0, falls back to M (100%), so the lookup never
        // leaves the array.
        const bool known = choice >= Menu::sizeXS && choice <= Menu::sizeXXL;
        return sizeChoices[(known ? choice : Menu::sizeM) - Menu::sizeXS];
    }

    // General notation, at most six significant digits, no trailing zeros, whatever the host's
    // locale says about decimal points.
    juce::String knobValueText (double value)
    {
        std::ostringstream text;
        text.imbue (std::locale::classic());
        // Default stream formatting prints 0.5 as 0.5 and 1234567.0 as 1.23457e+06.
        text << value;
        return text.str();
    }

    juce::String choiceText (const BaseProcessor& processor, const juce::String& id, int index)
    {
        // The result is empty when the parameter is not a choice parameter or the index is outside
        // its choices; the preset line is still written, only without a label.
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (processor.parameterState.getParameter (id)))
            if (juce::isPositiveAndBelow (index, choice->choices.size()))
                return choice->choices[index];
        return {};
    }
} // namespace

// knobMode, knobSensitivity and uiSize start as 0, which matches no menu item, until the setters
// give them a value.
Menu::Menu (BaseEditor& owner)
    : editor (owner)
    , settings (UserSettings::forDefaultFile())
{
}

Menu::~Menu() = default;

//==============================================================================
juce::PopupMenu Menu::createMenu() const
{
    // Each submenu ticks the item whose id equals the stored choice; while a choice is still 0,
    // none is ticked.
    juce::PopupMenu knobModeMenu;
    knobModeMenu.addItem (knobLinear, "Linear", true, knobMode == knobLinear);
    knobModeMenu.addItem (knobCircular, "Circular", true, knobMode == knobCircular);

    juce::PopupMenu sensitivityMenu;
    sensitivityMenu.addItem (sensitivityNormal, "Normal", true, knobSensitivity == sensitivityNormal);
    sensitivityMenu.addItem (sensitivityMedium, "Medium", true, knobSensitivity == sensitivityMedium);
    sensitivityMenu.addItem (sensitivityLow, "Low", true, knobSensitivity == sensitivityLow);

    juce::PopupMenu sizeMenu;
    // Ids 6 to 11 run in step with sizeChoices, so each id finds its own label.
    for (int id = sizeXS; id <= sizeXXL; ++id)
        sizeMenu.addItem (id, sizeChoice (id).menuText, true, uiSize == id);

    juce::PopupMenu menu;
    menu.addSubMenu ("Knob Mode", knobModeMenu);
    menu.addSubMenu ("Knob Sensitivity", sensitivityMenu);
    menu.addSubMenu ("GUI Size", sizeMenu);
    menu.addSeparator();
    menu.addItem (checkForUpdates, "Check for Updates...");
    menu.addItem (openManual, "Open Manual...");
    menu.addItem (showAbout, "About...");
    menu.addSeparator();
    menu.addItem (showInformation, "Plugin/DAW Info...");
    menu.addItem (savePresetFile, "Save Preset...");
    return menu;
}

void Menu::show()
{
    // Shown at the editor's own scale; the editor may be closed while its menu is open.
    createMenu().showMenuAsync (editor.popupMenuOptions(),
                                [safeEditor = juce::Component::SafePointer<BaseEditor> (&editor)] (int result)
                                {
                                    // The result is routed through the editor's current Menu, not
                                    // a captured this, so a deleted editor and its Menu are never
                                    // touched.
                                    if (safeEditor != nullptr)
                                        safeEditor->getMenu().handleResult (result);
                                });
}

void Menu::handleResult (int result)
{
    // Settings choices take effect at once, and then saveSettings writes the file, with its result
    // ignored. 0 (a dismissed menu) and unknown ids reach default and do nothing.
    switch (result)
    {
        case knobLinear:
        case knobCircular:
            setKnobMode ((MenuChoice) result);
            saveSettings();
            break;
        case sensitivityNormal:
        case sensitivityMedium:
        case sensitivityLow:
            setKnobSensitivity ((MenuChoice) result);
            saveSettings();
            break;
        case sizeXS:
        case sizeS:
        case sizeM:
        case sizeL:
        case sizeXL:
        case sizeXXL:
            setUiSize ((MenuChoice) result);
            saveSettings();
            break;
        case checkForUpdates:
            BaseEditor::openUrl (juce::URL (VNT_VENDOR_UPDATE_URL));
            break;
        case openManual:
            openTheManual();
            break;
        case showAbout:
            editor.getAbout().toFront (true);
            break;
        case showInformation:
            showInformationBox();
            break;
        case savePresetFile:
            savePreset();
            break;
        default:
            break;
    }
}

//==============================================================================
void Menu::setKnobMode (MenuChoice choice)
{
    knobMode = choice;
    // Knobs styled LinearVertical keep that style in either mode; the others are restyled only
    // when their style differs.
    const auto style = choice == knobCircular ? juce::Slider::Rotary : juce::Slider::RotaryHorizontalVerticalDrag;
    // Any other choice changes no knob, but it is still stored in knobMode and saved as "linear".
    if (choice == knobLinear || choice == knobCircular)
        for (auto* knob : editor.getKnobs())
            if (knob->getSliderStyle() != juce::Slider::LinearVertical && knob->getSliderStyle() != style)
                knob->setSliderStyle (style);

    settings->set (UserSettings::knobMode, choice == knobCircular ? "circular" : "linear");
}

void Menu::setKnobSensitivity (MenuChoice choice)
{
    knobSensitivity = choice;
    // This is the drag distance in pixels for the knob's whole range, so a larger number gives
    // finer control: Low is 370, Medium 290 and anything else 215.
    const int pixels = choice == sensitivityLow ? 370 : choice == sensitivityMedium ? 290
                                                                                    : 215;
    for (auto* knob : editor.getKnobs())
        knob->setMouseDragSensitivity (pixels);

    // Any choice other than Low or Medium is saved as "normal".
    settings->set (UserSettings::knobSensitivity, choice == sensitivityLow ? "low" : choice == sensitivityMedium ? "medium"
                                                                                                                 : "normal");
}

void Menu::setUiSize (MenuChoice choice)
{
    uiSize = choice;
    const auto& size = sizeChoice (choice);
    // XL, for example, sets a scale of 1.5 and stores "xl".
    BaseEditor::setInterfaceScale (size.scale);
    settings->set (UserSettings::guiSize, size.settingsText);
}

//==============================================================================
void Menu::openTheManual()
{
    // A local PDF named after the product, in a Manuals folder under the applications directory's
    // vendor folder, is opened when present; otherwise the online manual named product +
    // "_Manual.pdf" is opened.
    const auto& name = editor.getProcessor().product.name;
    const auto manual = juce::File::getSpecialLocation (juce::File::globalApplicationsDirectory)
                            .getChildFile (VNT_VENDOR_NAME)
                            .getChildFile ("Manuals")
                            .getChildFile (name + ".pdf");
    if (manual.existsAsFile())
        manual.startAsProcess();
    else
        BaseEditor::openUrl (juce::URL (VNT_VENDOR_MANUAL_BASE_URL + name + "_Manual.pdf"));
}

juce::String Menu::getInformationText() const
{
    const auto& processor = editor.getProcessor();
    // When the wrapper type is undefined, the Format line stays empty.
    const auto wrapper = processor.wrapperType == juce::AudioProcessor::wrapperType_Undefined
                             ? juce::String()
                             : juce::String (juce::AudioProcessor::getWrapperTypeDescription (processor.wrapperType));
    // A NaN or infinite rate shows as 0 Hz; a rate of 48000.0 shows as 48000 after truncation to
    // an integer.
    const double rate = processor.preparedSampleRate.load();

    return "Plugin: " + processor.product.name
           + "\nVersion: " + processor.product.version + " BUILD " + processor.product.buildNumber
           + "\nFormat: " + wrapper
           + "\n\nOS: " + SystemInfo::operatingSystem() + " (" + SystemInfo::processorBrand() + " " + SystemInfo::processorVendor() + ")"
           + "\n\nHost: " + juce::String (juce::PluginHostType().getHostDescription())
           + "\n\nChannel Config: " + juce::String (processor.preparedNumInputs.load()) + "-" + juce::String (processor.preparedNumOutputs.load())
           + "\nBlocksize: " + juce::String (processor.preparedBlockSize.load()) + " Samples"
           + "\nSamplerate: " + juce::String (std::isfinite (rate) ? (juce::int64) rate : 0) + " Hz";
}

void Menu::showInformationBox()
{
    const auto options = juce::MessageBoxOptions()
                             .withIconType (juce::MessageBoxIconType::NoIcon)
                             .withTitle (editor.getProcessor().product.name)
                             .withMessage (getInformationText())
                             .withButton ("OK")
                             .withAssociatedComponent (&editor);
    // The box is asynchronous with no callback, so its one button only closes it.
    juce::AlertWindow::showAsync (options, nullptr);
}

//==============================================================================
juce::String Menu::getPresetText() const
{
    const auto& processor = editor.getProcessor();
    // Lines read "ID: value" in widget order: knobs give their value, toggles give 0 or 1 plus the
    // choice label, and switches give their truncated position plus the choice label.
    juce::String text = "Preset for " + processor.product.name + "\n\n";

    for (auto* knob : editor.getKnobs())
        text << knob->getComponentID() << ": " << knobValueText (knob->getValue()) << "\n";

    for (auto* toggle : editor.getToggles())
    {
        // The toggle state doubles as the choice index, so 1 selects the parameter's second
        // choice.
        const int state = toggle->getToggleState() ? 1 : 0;
        text << toggle->getComponentID() << ": " << state << " " << choiceText (processor, toggle->getComponentID(), state) << "\n";
    }

    for (auto* threeWaySwitch : editor.getThreeWaySwitches())
    {
        // The switch value is truncated: 2.0 gives index 2, and the choice label is looked up at
        // that index.
        const int position = (int) threeWaySwitch->getValue();
        text << threeWaySwitch->getComponentID() << ": " << position << " " << choiceText (processor, threeWaySwitch->getComponentID(), position) << "\n";
    }
    return text;
}

juce::Result Menu::writePresetFile (const juce::File& file) const
{
    // Line ends become CR LF before conversion, so the bytes written are exactly the file's final
    // content.
    const auto bytes = getPresetText().replace ("\n", "\r\n").toStdString();

    // The writes go to a hidden temporary file beside the target; the target changes only at the
    // final replace, so a failed write leaves an existing file as it was.
    const juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);
    {
        // The inner scope closes the stream before the replace, so the temporary file is complete
        // and no longer open.
        juce::FileOutputStream out (temporary.getFile());
        if (out.failedToOpen())
            return juce::Result::fail (out.getStatus().getErrorMessage());
        out.write (bytes.data(), bytes.size());
        // The flush comes before the status check, so an error from buffered data is reported too.
        out.flush();
        if (out.getStatus().failed())
            return out.getStatus();
    }

    if (!temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("the file could not be replaced");
    return juce::Result::ok();
}

void Menu::savePreset()
{
    // The chooser is kept as a member so it stays alive while the asynchronous dialog is open; a
    // new save replaces any earlier chooser.
    chooser = std::make_unique<juce::FileChooser> ("Save Preset...",
                                                   juce::File::getSpecialLocation (juce::File::userDocumentsDirectory),
                                                   "*.h");
    chooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                          [safeEditor = juce::Component::SafePointer<BaseEditor> (&editor)] (const juce::FileChooser& dialog)
                          {
                              const auto file = dialog.getResult();
                              // A cancelled dialog gives an empty File, and a closed editor leaves
                              // nothing to write with; in either case the callback stops.
                              if (safeEditor == nullptr || file == juce::File())
                                  return;

                              // A failure is shown in a warning box tied to the editor, naming the
                              // path and the reason.
                              if (const auto written = safeEditor->getMenu().writePresetFile (file); written.failed())
                                  juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                                                    .withIconType (juce::MessageBoxIconType::WarningIcon)
                                                                    .withTitle ("Save Preset...")
                                                                    .withMessage ("The preset could not be saved to " + file.getFullPathName() + ":\n"
                                                                                  + written.getErrorMessage())
                                                                    .withButton ("OK")
                                                                    .withAssociatedComponent (safeEditor.getComponent()),
                                                                nullptr);
                          });
}
} // namespace VNT
