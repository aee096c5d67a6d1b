# How Calvora lands on a Linux system: the plug-in bundles where hosts look for them, the
# application with its desktop entry and icon, calvora-render with its manual page, and the
# licences. `cmake --install` follows these rules; CPack packs the same tree as a Debian package
# and as a tarball (scripts/package.sh). Destinations are relative to the prefix (/usr in the
# package), so the tarball unpacks into /usr/local just as well. Every rule belongs to the
# component "calvora", which is all the packages hold: JUCE's tree brings install rules of its own
# (its tools and headers) that are no part of the product. By hand:
#   cmake --install <tree> --component calvora --prefix <folder> [--strip]
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    return()
endif()

set(calvoraPackage calvora)
set(calvoraCommand calvora)
set(calvoraAppId "${PRODUCT_BUNDLE_ID}")
set(calvoraMaintainer "${VENDOR_NAME} <${VENDOR_EMAIL}>")
set(docDir "share/doc/${calvoraPackage}")
set(packagingSources "${CMAKE_CURRENT_LIST_DIR}/packaging")
set(packagingDir "${CMAKE_BINARY_DIR}/packaging")

# Directories the install creates get the usual modes whatever the builder's umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The plug-in bundles as the build made them. Every file is installed 0644, the modules too: a
# host loads them with dlopen, which needs no execute bit.
install(DIRECTORY "$<GENEX_EVAL:$<TARGET_PROPERTY:Calvora_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>" DESTINATION lib/vst3 COMPONENT calvora)
install(DIRECTORY "$<GENEX_EVAL:$<TARGET_PROPERTY:Calvora_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>" DESTINATION lib/lv2 COMPONENT calvora)

# The application under a command name in lower case, as Linux users type it.
install(PROGRAMS "$<TARGET_FILE:Calvora_Standalone>" DESTINATION bin RENAME "${calvoraCommand}" COMPONENT calvora)
install(TARGETS calvora-render RUNTIME DESTINATION bin COMPONENT calvora)

# install(TARGETS) strips only what it installs itself; the plug-in modules and the renamed
# application are stripped here, the way Debian's own packages are, when the install strips
# (`cmake --install --strip`, and CPack with CPACK_STRIP_FILES).
install(CODE "set(calvoraStrip \"${CMAKE_STRIP}\")" COMPONENT calvora)
install(CODE [[
    if(CMAKE_INSTALL_DO_STRIP)
        set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
        file(GLOB_RECURSE modules "${root}/lib/vst3/Calvora.vst3/*.so" "${root}/lib/lv2/Calvora.lv2/*.so")
        foreach(binary IN LISTS modules ITEMS "${root}/bin/calvora" "${root}/bin/calvora-render")
            execute_process(COMMAND "${calvoraStrip}" --strip-unneeded --remove-section=.comment --remove-section=.note "${binary}"
                RESULT_VARIABLE stripStatus)
            if(NOT stripStatus EQUAL 0)
                message(FATAL_ERROR "could not strip ${binary}")
            endif()
        endforeach()
    endif()
]]
    COMPONENT calvora)

# The desktop entry and the icon, drawn by calvora_artwork at every size of the hicolor theme.
configure_file("${packagingSources}/calvora.desktop.in" "${packagingDir}/${calvoraAppId}.desktop" @ONLY)
install(FILES "${packagingDir}/${calvoraAppId}.desktop" DESTINATION share/applications COMPONENT calvora)
get_property(iconDir GLOBAL PROPERTY CALVORA_ICON_DIR)
get_property(iconSizes GLOBAL PROPERTY CALVORA_ICON_SIZES)
foreach(size IN LISTS iconSizes)
    install(FILES "${iconDir}/icon-${size}.png" DESTINATION "share/icons/hicolor/${size}x${size}/apps" RENAME "${calvoraAppId}.png" COMPONENT calvora)
endforeach()

# Manual pages, gzipped at the highest compression and without a time stamp, as Debian keeps
# them. calvora-render's comes from the same text as its --help.
get_property(renderManual GLOBAL PROPERTY CALVORA_RENDER_MANUAL)
string(TOUPPER "${calvoraCommand}" calvoraManTitle)
configure_file("${packagingSources}/calvora.1.in" "${packagingDir}/${calvoraCommand}.1" @ONLY)

# Documentation: the package's copyright file (ours and every part of others built in), the
# typeface's licence, and the changelog a Debian package must carry. The changelog's date honours
# SOURCE_DATE_EPOCH, so a package built twice from one commit comes out the same.
string(TIMESTAMP calvoraCopyrightYear "%Y" UTC)
string(TIMESTAMP calvoraChangelogDate "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file("${packagingSources}/copyright.in" "${packagingDir}/copyright" @ONLY)
configure_file("${packagingSources}/changelog.in" "${packagingDir}/changelog" @ONLY)
foreach(file "${calvoraCommand}.1" changelog)
    execute_process(COMMAND gzip -9 -n -f -k "${packagingDir}/${file}" RESULT_VARIABLE gzipStatus)
    if(NOT gzipStatus EQUAL 0)
        message(FATAL_ERROR "gzip failed on ${packagingDir}/${file}")
    endif()
endforeach()
install(FILES "${packagingDir}/${calvoraCommand}.1.gz" "${renderManual}" DESTINATION share/man/man1 COMPONENT calvora)
install(FILES "${packagingDir}/copyright" "${packagingDir}/changelog.gz" DESTINATION "${docDir}" COMPONENT calvora)
install(FILES "${CALVORA_DEPS_DIR}/fonts/usr/share/doc/fonts-adobe-sourcesans3/copyright" DESTINATION "${docDir}" RENAME SourceSans3-OFL.txt COMPONENT calvora)

# What Debian's package checker reports that we keep on purpose, each with its reason.
install(FILES "${packagingSources}/lintian-overrides" DESTINATION share/lintian/overrides RENAME "${calvoraPackage}" COMPONENT calvora)

# The packages.
set(CPACK_PACKAGE_NAME "${calvoraPackage}")
set(CPACK_PACKAGE_VENDOR "${VENDOR_NAME}")
set(CPACK_PACKAGE_CONTACT "${calvoraMaintainer}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two-track tape machine audio effect (VST3, LV2, standalone)")
# Lines as the package's description shows them, short enough for an 80-column terminal.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "${PRODUCT_NAME} is a two-track tape machine for recording and mixing:"
    "record level, playback level, bias, tape speed and three tape"
    "formulations, with the machine's hiss, wow and flutter."
    "It comes as a VST3 and an LV2 plug-in for audio workstations, as an"
    "application of its own for an audio interface, and as calvora-render,"
    "which runs audio files through the machine from the command line.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${VENDOR_WEBSITE}")
set(CPACK_PACKAGE_FILE_NAME "${calvoraPackage}-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/packages")
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};calvora;/")
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${calvoraMaintainer}")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VENDOR_WEBSITE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
