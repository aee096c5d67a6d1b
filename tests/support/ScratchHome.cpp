/*
 * The constructor makes a unique temporary folder with mkdtemp, saves HOME and XDG_CONFIG_HOME,
 * and points both into the folder. The destructor puts each variable back, or unsets it if it was
 * unset, and then deletes the folder with everything in it.
 */
#include "ScratchHome.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace VNT::Testing
{
ScratchHome::ScratchHome()
{
    auto pattern = (std::filesystem::temp_directory_path() / "calvora-home-XXXXXX").string();
    // mkdtemp rewrites the X's in place, so it needs a writable, NUL-terminated buffer.
    std::vector<char> name (pattern.begin(), pattern.end());
    name.push_back ('\0');
    if (mkdtemp (name.data()) == nullptr)
        throw std::runtime_error ("cannot make a scratch home folder");
    folder = name.data();

    // Saved before being overwritten so the destructor can restore them; a variable that was unset
    // stays marked unset.
    for (auto* variable : { &home, &configHome })
        if (const char* value = std::getenv (variable->name))
        {
            variable->wasSet = true;
            variable->value = value;
        }

    setenv ("HOME", folder.c_str(), 1);
    // Only the variable is set here; the .config folder itself is not created.
    setenv ("XDG_CONFIG_HOME", (folder + "/.config").c_str(), 1);
}

ScratchHome::~ScratchHome()
{
    for (auto* variable : { &home, &configHome })
    {
        if (variable->wasSet)
            setenv (variable->name, variable->value.c_str(), 1);
        else
            unsetenv (variable->name);
    }

    // Folders a test made read-only must be writable again to be removed.
    std::error_code ignored;
    // The error_code overloads keep the destructor from throwing; any failure is simply ignored.
    for (const auto& entry : std::filesystem::recursive_directory_iterator (folder, ignored))
        if (entry.is_directory (ignored))
            std::filesystem::permissions (entry.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all (folder, ignored);
}
} // namespace VNT::Testing
