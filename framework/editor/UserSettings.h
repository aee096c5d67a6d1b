#pragma once

#include <juce_core/juce_core.h>

namespace VNT
{
// The user's settings: one JSON object in one file, shared by every instance of the maker's
// plug-ins. Every editor of the process that names the same file shares one store, so a choice
// made in one editor is what the file holds afterwards, whatever another editor saves later.
// Message thread only.
class UserSettings : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<UserSettings>;

    // The keys of the file.
    static inline const juce::Identifier knobMode{ "knob_mode" };
    static inline const juce::Identifier knobSensitivity{ "knob_sensitivity" };
    static inline const juce::Identifier guiSize{ "gui_size" };
    static inline const juce::Identifier reelsState{ "reels_state" };
    static inline const juce::Identifier collapsed{ "collapsed" };

    // The store of the process for `file`; a new, empty one if no editor holds one for it.
    static Ptr forFile (const juce::File& file);
    // The store of the process for the file `getDefaultFile()` names.
    static Ptr forDefaultFile() { return forFile (getDefaultFile()); }

    // The user application-data folder's "<maker>/settings.json", unless a program (a test, a
    // benchmark, a tool) has pointed the whole process somewhere else.
    static juce::File getDefaultFile();
    static void setDefaultFile (const juce::File& file);

    // The file as it is on disk: an object, or void when it is missing, unreadable or holds no
    // JSON object.
    static juce::var readFile (const juce::File& file);

    ~UserSettings() override;

    const juce::File& getFile() const noexcept { return file; }
    juce::var read() const { return readFile (file); }

    // The values put during this process, and what a save writes.
    void set (const juce::Identifier& key, const juce::var& value);
    juce::var get (const juce::Identifier& key) const;
    juce::var toVar() const { return juce::var (values.get()); }

    // Writes the values to the file. The old file is replaced only by a completely written new
    // one; on failure it stays as it was. A folder missing on the way is created, and a plain
    // file standing where the folder belongs is deleted first.
    juce::Result save();

private:
    explicit UserSettings (const juce::File& settingsFile);

    const juce::File file;
    juce::DynamicObject::Ptr values{ new juce::DynamicObject() };

    JUCE_DECLARE_NON_COPYABLE (UserSettings)
};
} // namespace VNT
