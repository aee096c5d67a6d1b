#pragma once

#include <string>

namespace VNT::Testing
{
// Points HOME (and XDG_CONFIG_HOME) at a fresh folder for as long as it lives, and removes the
// folder afterwards, so nothing a test program runs (the plug-ins it hosts included) reads or
// writes the user's own settings. Plain C++: programs that host the plug-ins use it too.
class ScratchHome
{
public:
    ScratchHome();
    ~ScratchHome();

    const std::string& path() const noexcept { return folder; }

private:
    struct SavedVariable
    {
        const char* name;
        bool wasSet;
        std::string value;
    };
    std::string folder;
    SavedVariable home{ "HOME", false, {} }, configHome{ "XDG_CONFIG_HOME", false, {} };

    ScratchHome (const ScratchHome&) = delete;
    ScratchHome& operator= (const ScratchHome&) = delete;
};
} // namespace VNT::Testing
