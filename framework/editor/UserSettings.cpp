/*
 * Keeps at most one reference-counted settings store per file in the process. The constructor
 * registers each store in a static list and the destructor removes it, so forFile returns the
 * living store for a file or makes a new, empty one. Values live in a DynamicObject and reach the
 * disk only through save, which writes a hidden temporary file beside the target and then swaps it
 * in. A process-wide override can redirect the default file.
 */
#include "UserSettings.h"

#include <vector>

namespace VNT
{
namespace
{
    // The stores that editors hold now; a store leaves when its last holder lets it go.
    std::vector<UserSettings*>& liveStores()
    {
        static std::vector<UserSettings*> stores;
        return stores;
    }

    juce::File& defaultFileOverride()
    {
        static juce::File file;
        return file;
    }
} // namespace

UserSettings::UserSettings (const juce::File& settingsFile)
    : file (settingsFile)
{
    liveStores().push_back (this);
}

UserSettings::~UserSettings()
{
    auto& stores = liveStores();
    // Removal must happen here, or forFile would hand out a pointer to a destroyed store.
    stores.erase (std::remove (stores.begin(), stores.end(), this), stores.end());
}

UserSettings::Ptr UserSettings::forFile (const juce::File& settingsFile)
{
    // A linear scan; each file has at most one store in the list.
    for (auto* store : liveStores())
        if (store->file == settingsFile)
            return store;
    // The new store's count rises to one when the returned Ptr takes it.
    return new UserSettings (settingsFile);
}

juce::File UserSettings::getDefaultFile()
{
    // An empty File means that no override has been set.
    if (defaultFileOverride() != juce::File())
        return defaultFileOverride();
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile (VNT_VENDOR_FOLDER)
        .getChildFile ("settings.json");
}

void UserSettings::setDefaultFile (const juce::File& settingsFile)
{
    defaultFileOverride() = settingsFile;
}

juce::var UserSettings::readFile (const juce::File& settingsFile)
{
    if (!settingsFile.existsAsFile())
        return {};

    const auto parsed = juce::JSON::parse (settingsFile.loadFileAsString());
    // Valid JSON that is not an object, such as an array or a number, is treated like a missing
    // file.
    return parsed.isObject() ? parsed : juce::var();
}

void UserSettings::set (const juce::Identifier& key, const juce::var& value)
{
    values->setProperty (key, value);
}

juce::var UserSettings::get (const juce::Identifier& key) const
{
    return values->getProperty (key);
}

juce::Result UserSettings::save()
{
    const auto folder = file.getParentDirectory();
    if (!folder.isDirectory())
    {
        if (folder.existsAsFile())
            folder.deleteFile();
        if (const auto created = folder.createDirectory(); created.failed())
            return created;
    }

    // The temporary file lies in the target's folder, so replacing the target does not have to
    // cross file systems.
    const juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temporary.getFile(), 32768);
        if (out.failedToOpen())
            return juce::Result::fail ("cannot write " + temporary.getFile().getFullPathName() + ": " + out.getStatus().getErrorMessage());
        out << juce::JSON::toString (toVar());
        out.flush();
        if (out.getStatus().failed())
            return out.getStatus();
    }

    // On failure the temporary file is deleted when it goes out of scope, and the old file stays.
    if (!temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("cannot replace " + file.getFullPathName());
    return juce::Result::ok();
}
} // namespace VNT
