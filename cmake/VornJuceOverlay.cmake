# Mends a framework file for one target without touching the installed framework.
#
#   vorn_overlay_juce_file(<target>
#       FILE <path below the framework's modules folder>
#       FIND <exact text, found exactly once>
#       REPLACE <its replacement>)
#
# At configure time the file is copied into <build>/juce_overlay/<target>/<path> with the one
# change, and that folder goes first on the target's include path, so that the framework's own
# `#include <path>` (angle brackets, or quotes from a file outside the overlay) picks the copy.
# Several files may be overlaid for the same target. The copy is read and written as text, so its
# line ends are plain newlines (a FIND text spanning lines uses "\n"). Configure fails when the text is not found
# exactly once, so a framework update cannot drop a fix silently; it runs again whenever the
# framework's file changes.
function(vorn_overlay_juce_file target)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "FILE;FIND;REPLACE" "")

    if(NOT TARGET ${target} OR NOT ARG_FILE OR "${ARG_FIND}" STREQUAL "" OR NOT DEFINED ARG_REPLACE
       OR ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "vorn_overlay_juce_file(<target> FILE <path> FIND <text> REPLACE <text>): "
                            "bad arguments for '${target}'")
    endif()

    if(NOT JUCE_MODULES_DIR)
        message(FATAL_ERROR "vorn_overlay_juce_file: JUCE_MODULES_DIR is not set (find_package(JUCE) first)")
    endif()

    set(original "${JUCE_MODULES_DIR}/${ARG_FILE}")

    if(NOT EXISTS "${original}")
        message(FATAL_ERROR "vorn_overlay_juce_file: ${original} does not exist")
    endif()

    set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}")

    file(READ "${original}" content)

    # How often the text occurs: the length it takes out of the file, over its own length.
    string(LENGTH "${content}" fullLength)
    string(REPLACE "${ARG_FIND}" "" without "${content}")
    string(LENGTH "${without}" remainingLength)
    string(LENGTH "${ARG_FIND}" findLength)
    math(EXPR occurrences "(${fullLength} - ${remainingLength}) / ${findLength}")

    if(NOT occurrences EQUAL 1)
        message(FATAL_ERROR
            "vorn_overlay_juce_file: the text\n    ${ARG_FIND}\n"
            "occurs ${occurrences} times in ${original} (expected exactly once). The framework has "
            "changed: check whether the fix for ${target} is still needed, then update or remove it.")
    endif()

    string(REPLACE "${ARG_FIND}" "${ARG_REPLACE}" patched "${content}")

    set(overlayRoot "${CMAKE_BINARY_DIR}/juce_overlay/${target}")
    set(copy "${overlayRoot}/${ARG_FILE}")

    # Written beside, then copied only when it differs, so an unchanged copy keeps its timestamp.
    file(WRITE "${copy}.new" "${patched}")
    configure_file("${copy}.new" "${copy}" COPYONLY)
    file(REMOVE "${copy}.new")

    target_include_directories(${target} BEFORE PRIVATE "${overlayRoot}")
    message(STATUS "${target}: framework file ${ARG_FILE} overlaid from ${overlayRoot}")
endfunction()
