# JUCE is compiled once, into the static library vnt_juce, with the settings every program of the
# project shares. The framework, the product, the plug-in formats, the tests and the tools link it;
# nothing else compiles a JUCE module.
add_library(vnt_juce STATIC)

target_link_libraries(vnt_juce
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_formats
        juce::juce_gui_extra
    PUBLIC
        juce::juce_recommended_config_flags
        PkgConfig::SYSTEM_CODECS)

target_compile_definitions(vnt_juce PUBLIC
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
    JUCE_JACK_CLIENT_NAME="${PRODUCT_NAME}")

# Under clang's UndefinedBehaviorSanitizer: JUCE's FLAC reader shifts negative samples left, which
# C++17 leaves undefined but C++20 and every compiler we use define as the arithmetic shift. Only
# that check is left out, and only for JUCE's own sources.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND CMAKE_CXX_FLAGS MATCHES "-fsanitize=[^ ]*undefined")
    target_compile_options(vnt_juce PRIVATE -fno-sanitize=shift-base)
endif()

# The sanitizer trees compile JUCE's assertions in (logged, not only in debug builds); the test
# main turns every assertion into a failure of the test that hit it.
option(CALVORA_JUCE_ASSERTIONS "Compile JUCE's assertions in and log them" OFF)
if(CALVORA_JUCE_ASSERTIONS)
    target_compile_definitions(vnt_juce PUBLIC JUCE_LOG_ASSERTIONS=1)
endif()

# Extra options for JUCE's own sources only. The sanitizer trees compile JUCE without optimisation
# (and build a configuration that adds no -O3 of JUCE's own after it): with the sanitizers on, that
# takes two thirds off the build of each module, and the tests spend little time inside JUCE.
set(CALVORA_JUCE_COMPILE_OPTIONS "" CACHE STRING "Extra compiler options for JUCE's sources")
target_compile_options(vnt_juce PRIVATE ${CALVORA_JUCE_COMPILE_OPTIONS})

# The modules are linked privately, so their sources are compiled here and nowhere else; their
# headers and module definitions are handed on to whoever links this library. The headers are
# someone else's code, so our warning flags do not apply to them.
target_include_directories(vnt_juce SYSTEM INTERFACE $<TARGET_PROPERTY:vnt_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions(vnt_juce INTERFACE $<TARGET_PROPERTY:vnt_juce,COMPILE_DEFINITIONS>)
target_compile_features(vnt_juce PUBLIC cxx_std_17)

# The plug-in wrappers would otherwise pull every module's sources into the plug-in's shared code
# target a second time; they get the compiled library instead.
set_property(TARGET juce_audio_plugin_client PROPERTY INTERFACE_LINK_LIBRARIES vnt_juce)

# A second configuration, for the programs that host the built plug-ins (the host tests and the
# editor benchmark): JUCE with its VST3 and LV2 hosting, compiled once for both.
add_library(vnt_juce_host STATIC)
target_link_libraries(vnt_juce_host
    PRIVATE
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_gui_extra
    PUBLIC
        juce::juce_recommended_config_flags
        PkgConfig::SYSTEM_CODECS
        X11)
target_compile_definitions(vnt_juce_host PUBLIC
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_LV2=1
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_STANDALONE_APPLICATION=1)
target_include_directories(vnt_juce_host SYSTEM INTERFACE $<TARGET_PROPERTY:vnt_juce_host,INCLUDE_DIRECTORIES>)
target_compile_definitions(vnt_juce_host INTERFACE $<TARGET_PROPERTY:vnt_juce_host,COMPILE_DEFINITIONS>)
target_compile_features(vnt_juce_host PUBLIC cxx_std_17)

# JUCE's headers are not ours to fix: wherever they are included, they are system headers.
foreach(module IN ITEMS juce_core juce_events juce_data_structures juce_graphics juce_gui_basics
        juce_gui_extra juce_audio_basics juce_audio_devices juce_audio_formats juce_audio_processors
        juce_audio_utils juce_audio_plugin_client)
    set_property(TARGET ${module} PROPERTY SYSTEM TRUE)
endforeach()
