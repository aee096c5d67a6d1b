/*
 * Holds one plug-in processor and configures it from the options in a fixed order: saved state,
 * then preset, then each --set value, so later steps override earlier ones. Each bad name, value
 * or file throws UsageError with a message that lists the valid choices. It also formats the
 * preset and parameter tables that the listing commands print.
 */
#include "PluginSession.h"

namespace Render
{
namespace
{
    // Builds a quoted, comma-separated list of parameter IDs. Parameters that are not
    // RangedAudioParameter have no paramID and are skipped.
    juce::String idList (const juce::AudioProcessor& processor)
    {
        juce::StringArray ids;
        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                ids.add ("\"" + ranged->paramID + "\"");
        return ids.joinIntoString (", ");
    }

    // A loose check that the text begins with a number: one sign and one leading point may come
    // first, so "-3 dB" and ".5" pass while "dB", "+" and "" fail. Units after the number are left
    // for getValueForText.
    bool startsWithNumber (const juce::String& text)
    {
        auto t = text.trimStart();
        if (t.startsWithChar ('+') || t.startsWithChar ('-'))
            t = t.substring (1);
        if (t.startsWithChar ('.'))
            t = t.substring (1);
        return t.isNotEmpty() && juce::CharacterFunctions::isDigit (t[0]);
    }
} // namespace

// calvora refers to the object that plugin owns. plugin is declared first, so it is built before
// the reference binds to it.
PluginSession::PluginSession()
    : plugin (std::make_unique<VNT::CalvoraProcessor>())
    , calvora (*plugin)
{
}

// Because settings come last, a --set value wins over the same parameter in the state file or the
// preset.
void PluginSession::applySettings (const Options& options)
{
    if (options.state)
        loadState (*options.state);
    if (options.preset)
        applyPreset (*options.preset);
    for (const auto& [id, text] : options.settings)
        applySetting (id, text);
}

void PluginSession::loadState (const juce::File& file)
{
    if (!file.existsAsFile())
        throw UsageError ("cannot read state file '" + file.getFullPathName().toStdString() + "'");

    juce::MemoryBlock data;
    // The 16 MiB cap is checked before loading, so an oversized file is refused without being read
    // into memory.
    if (file.getSize() > 16 * 1024 * 1024 || !file.loadFileAsData (data))
        throw UsageError ("cannot read state file '" + file.getFullPathName().toStdString() + "'");

    // The processor ignores blobs it cannot read; say so rather than render with defaults.
    if (juce::AudioProcessor::getXmlFromBinary (data.getData(), (int) data.getSize()) == nullptr)
        throw UsageError ("'" + file.getFullPathName().toStdString() + "' is not a Calvora state");

    plugin->setStateInformation (data.getData(), (int) data.getSize());
}

void PluginSession::applyPreset (const juce::String& nameOrIndex)
{
    int index = -1;
    // Names match without regard to case or surrounding spaces; if two presets share a name, the
    // last one wins.
    for (int i = 0; i < plugin->getNumPrograms(); ++i)
        if (plugin->getProgramName (i).equalsIgnoreCase (nameOrIndex.trim()))
            index = i;

    // An index; more digits than any preset count could need would overflow the conversion.
    const auto digits = nameOrIndex.trim();
    // A name match comes first, so text is read as an index only when no preset has that name. For
    // example, "3" gives index 3, while "1234567" has seven digits and is not converted.
    if (index < 0 && digits.containsOnly ("0123456789") && digits.isNotEmpty() && digits.length() <= 6)
        index = digits.getIntValue();

    // Also rejects a well-formed index past the end, such as "99" when fewer presets exist.
    if (index < 0 || index >= plugin->getNumPrograms())
    {
        juce::StringArray names;
        for (int i = 0; i < plugin->getNumPrograms(); ++i)
            names.add (juce::String (i) + " \"" + plugin->getProgramName (i) + "\"");
        throw UsageError ("unknown preset '" + nameOrIndex.toStdString() + "'; presets: " + names.joinIntoString (", ").toStdString());
    }

    // A host's first program change before any audio is ignored by design; a render has no
    // such earlier change to protect, so it applies the program straight away.
    calvora.acceptProgramChanges();
    plugin->setCurrentProgram (index);
}

void PluginSession::applySetting (const juce::String& id, const juce::String& text)
{
    // Looks up the exact parameter ID; a wrong ID lists every valid one.
    auto* parameter = calvora.parameterState.getParameter (id);
    if (parameter == nullptr)
        throw UsageError ("unknown parameter '" + id.toStdString() + "'; parameters: " + idList (*plugin).toStdString());

    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
    {
        // StringArray::contains compares case-sensitively here, so choice text must match a listed
        // choice exactly.
        if (!choice->choices.contains (text))
            throw UsageError ("'" + text.toStdString() + "' is not a choice of \"" + id.toStdString() + "\"; choices: "
                              + choice->choices.joinIntoString (", ").toStdString());
    }
    else if (!startsWithNumber (text))
    {
        throw UsageError ("\"" + id.toStdString() + "\" needs a number, for example \"" + parameter->getText (parameter->getDefaultValue(), 32).toStdString()
                          + "\", not '" + text.toStdString() + "'");
    }

    // getValueForText maps the text onto the parameter's normalised 0..1 range, and
    // setValueNotifyingHost passes the change to the parameter's listeners.
    parameter->setValueNotifyingHost (parameter->getValueForText (text));
}

juce::String PluginSession::describePresets()
{
    juce::String out;
    for (int i = 0; i < plugin->getNumPrograms(); ++i)
        out << i << "  " << plugin->getProgramName (i) << "\n";
    return out;
}

juce::String PluginSession::describeParameters()
{
    juce::String out;
    // paddedRight only pads, so a value wider than its column (13, 12, 28, 10 characters) pushes
    // the following columns to the right.
    out << juce::String ("ID").paddedRight (' ', 13) << juce::String ("kind").paddedRight (' ', 12)
        << juce::String ("range or choices").paddedRight (' ', 28) << juce::String ("default").paddedRight (' ', 10) << "current\n";

    for (auto* p : plugin->getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (ranged == nullptr)
            continue;

        juce::String kind, range;
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (ranged))
        {
            kind = "choice";
            range = choice->choices.joinIntoString (" | ");
        }
        else
        {
            kind = "continuous";
            // A continuous range is shown as the parameter's own text at the normalised ends 0 and
            // 1.
            range = ranged->getText (0.0f, 32) + " .. " + ranged->getText (1.0f, 32);
        }

        out << ranged->paramID.paddedRight (' ', 13) << kind.paddedRight (' ', 12) << range.paddedRight (' ', 28)
            << ranged->getText (ranged->getDefaultValue(), 32).paddedRight (' ', 10) << ranged->getCurrentValueAsText() << "\n";
    }
    return out;
}
} // namespace Render
