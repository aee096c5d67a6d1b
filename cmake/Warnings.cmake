# The warnings every first-party source compiles with: JUCE's recommended set. CI turns them into
# errors (CALVORA_WARNINGS_AS_ERRORS), so a new warning is fixed where it appears.
option(CALVORA_WARNINGS_AS_ERRORS "Treat warnings in the project's own sources as errors" OFF)

get_target_property(calvoraWarningFlags juce_recommended_warning_flags INTERFACE_COMPILE_OPTIONS)
if(CALVORA_WARNINGS_AS_ERRORS)
    list(APPEND calvoraWarningFlags -Werror)
endif()

add_library(vnt_warnings INTERFACE)
target_compile_options(vnt_warnings INTERFACE ${calvoraWarningFlags})
