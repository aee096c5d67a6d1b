# JUCE is compiled once, into the plug-in's shared code target "Calvora". Every other target that
# uses JUCE headers compiles with that target's include paths and definitions, so all of them see
# the same JUCE configuration, and links against it.
function(calvora_use_juce target)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:Calvora,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:Calvora,COMPILE_DEFINITIONS>)
endfunction()

# The settings every JUCE consumer of the project shares.
add_library(calvora_juce_settings INTERFACE)
target_compile_definitions(calvora_juce_settings INTERFACE
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)
