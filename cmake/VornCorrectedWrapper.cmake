# Builds a plug-in format with a corrected copy of one of the framework's wrapper sources (JUCE
# 7.0.5). The installed framework stays untouched: the source is copied into the build tree, changed
# there by a patch kept in this folder, and compiled into the format's target in place of the
# framework's own unit for that format, which only includes the source. The patch is applied
# without fuzz: if the framework's text has changed, configuring stops here.
#
#   vorn_use_corrected_wrapper(<format target>
#       UNIT <the framework's unit for the format, below the modules folder>
#       SOURCE <the wrapper source that the unit includes, below the modules folder>
#       PATCH <patch file>)
#
# The copy lies outside the framework's folder, so the patch also names any header that the source
# includes relative to its own folder from the modules folder instead. Where the formats share a
# correction, the copy includes it from the project's library (shared/), which the target links.

find_program(VORN_PATCH_PROGRAM patch REQUIRED)

function(vorn_use_corrected_wrapper target)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "UNIT;SOURCE;PATCH" "")

    if(NOT TARGET ${target} OR NOT ARG_UNIT OR NOT ARG_SOURCE OR NOT ARG_PATCH OR ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "vorn_use_corrected_wrapper(<target> UNIT <path> SOURCE <path> PATCH <file>): "
                            "bad arguments for '${target}'")
    endif()

    set(framework_unit "${JUCE_MODULES_DIR}/${ARG_UNIT}")
    set(framework_source "${JUCE_MODULES_DIR}/${ARG_SOURCE}")
    get_filename_component(source_name "${ARG_SOURCE}" NAME_WE)
    get_filename_component(source_extension "${ARG_SOURCE}" LAST_EXT)
    set(overlay_dir "${CMAKE_BINARY_DIR}/framework_overlay/${target}")
    set(pristine "${overlay_dir}/${source_name}.framework${source_extension}")
    set(corrected "${overlay_dir}/${source_name}${source_extension}")
    set(fresh "${corrected}.new")

    foreach(required IN ITEMS "${framework_unit}" "${framework_source}" "${ARG_PATCH}")
        if(NOT EXISTS "${required}")
            message(FATAL_ERROR "${target} wrapper correction: ${required} is missing.")
        endif()
    endforeach()

    # The framework ships its sources with CRLF line ends; the patches are kept with LF ones.
    file(READ "${framework_source}" text)
    string(REPLACE "\r\n" "\n" text "${text}")
    file(WRITE "${pristine}" "${text}")
    file(REMOVE "${fresh}")

    execute_process(
        COMMAND "${VORN_PATCH_PROGRAM}" --batch --forward --fuzz=0 --no-backup-if-mismatch
                --reject-file=- --output=${fresh} "${pristine}" "${ARG_PATCH}"
        RESULT_VARIABLE result
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output)

    if(NOT result EQUAL 0 OR NOT EXISTS "${fresh}")
        file(REMOVE "${fresh}" "${corrected}")
        message(FATAL_ERROR
            "${target} wrapper correction: ${ARG_PATCH} no longer applies to ${framework_source}; "
            "the framework's text has changed. Review the correction against the new wrapper.\n${output}")
    endif()

    # Touched only when its text changes, so that configuring again rebuilds nothing.
    file(COPY_FILE "${fresh}" "${corrected}" ONLY_IF_DIFFERENT)
    file(REMOVE "${fresh}")

    # Configure again when either side changes.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${framework_source}" "${ARG_PATCH}")

    # The corrected copy takes the place of the framework's unit. The property is per directory:
    # the other formats' targets there compile that unit empty.
    set_source_files_properties("${framework_unit}" TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(${target} PRIVATE "${corrected}")

    # What the corrections share between formats (the editor's size in the host's window).
    target_link_libraries(${target} PRIVATE vorn_shared)
endfunction()
