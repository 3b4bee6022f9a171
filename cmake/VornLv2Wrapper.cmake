# The LV2 plug-in is built with a corrected copy of the framework's LV2 wrapper (JUCE 7.0.5,
# juce_audio_plugin_client/LV2/juce_LV2_Client.cpp). The installed framework stays untouched: the
# copy is written into the build tree, changed by cmake/lv2/juce_LV2_Client.patch, and compiled into
# the LV2 target in place of the framework's own LV2 unit. The corrections:
#   - the generated description gives the scale points of a choice parameter in the parameter's own
#     units, as its range is (the wrapper wrote them normalised: 0, 0.5, 1 for a range of 0 to 2);
#   - the wrapper answers a host's patch:Get with the current values, and reports every parameter
#     value after a state restore, so that a host reading property values sees the plug-in's own;
#   - the description leaves the maintainer's mailbox out when there is no e-mail address (an empty
#     <> names the description file itself);
#   - the play head keeps the position the host reported last and moves it on with every block, at
#     the reported speed and, in beats and bars, at the reported tempo, until the next report (the
#     wrapper forgot it after each block): hosts may report only when a new beat starts (Qtractor)
#     or when the position changes otherwise than by playing (jalv), and each such report then
#     looked like a jump of the transport. A report updates the fields it carries; a deactivated
#     and reactivated instance has no position until the next report;
#   - whatever size the host gives the UI's window, the editor takes the largest size it allows
#     that fits inside (a constrained resize could overflow the window), and a host that sizes the
#     UI through its resize interface is told the size the editor took;
#   - the part of the UI's window that the editor leaves free shows the editor's own background
#     colour (the editor's juce::ResizableWindow::backgroundColourId), not black; and when the
#     user drags the editor smaller, the UI's window keeps its size until the host resizes it, so
#     that a host keeping its own window larger (Qtractor keeps the size it opened with) shows no
#     unpainted strip of it.
# The patch is applied without fuzz: if the framework's text has changed, configuring stops here.
#
#   vorn_use_corrected_lv2_wrapper(<LV2 wrapper target>)

find_program(VORN_PATCH_PROGRAM patch REQUIRED)

function(vorn_use_corrected_lv2_wrapper target)
    set(framework_unit "${JUCE_MODULES_DIR}/juce_audio_plugin_client/juce_audio_plugin_client_LV2.cpp")
    set(framework_source "${JUCE_MODULES_DIR}/juce_audio_plugin_client/LV2/juce_LV2_Client.cpp")
    set(patch_file "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/lv2/juce_LV2_Client.patch")
    set(overlay_dir "${CMAKE_BINARY_DIR}/framework_overlay/${target}")
    set(pristine "${overlay_dir}/juce_LV2_Client.framework.cpp")
    set(corrected "${overlay_dir}/juce_LV2_Client.cpp")
    set(fresh "${overlay_dir}/juce_LV2_Client.cpp.new")

    foreach(required IN ITEMS "${framework_unit}" "${framework_source}" "${patch_file}")
        if(NOT EXISTS "${required}")
            message(FATAL_ERROR "LV2 wrapper correction: ${required} is missing.")
        endif()
    endforeach()

    # The framework ships this file with CRLF line ends; the patch is kept with LF ones.
    file(READ "${framework_source}" text)
    string(REPLACE "\r\n" "\n" text "${text}")
    file(WRITE "${pristine}" "${text}")
    file(REMOVE "${fresh}")

    execute_process(
        COMMAND "${VORN_PATCH_PROGRAM}" --batch --forward --fuzz=0 --no-backup-if-mismatch
                --reject-file=- --output=${fresh} "${pristine}" "${patch_file}"
        RESULT_VARIABLE result
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output)

    if(NOT result EQUAL 0 OR NOT EXISTS "${fresh}")
        file(REMOVE "${fresh}" "${corrected}")
        message(FATAL_ERROR
            "LV2 wrapper correction: ${patch_file} no longer applies to ${framework_source}; "
            "the framework's text has changed. Review the correction against the new wrapper.\n${output}")
    endif()

    # Touched only when its text changes, so that configuring again rebuilds nothing.
    file(COPY_FILE "${fresh}" "${corrected}" ONLY_IF_DIFFERENT)
    file(REMOVE "${fresh}")

    # Configure again when either side changes.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${framework_source}" "${patch_file}")

    # The framework's LV2 unit only includes the wrapper; the corrected copy takes its place. The
    # property is per directory: the VST3 and Standalone targets there compile that unit empty.
    set_source_files_properties("${framework_unit}" TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(${target} PRIVATE "${corrected}")
endfunction()
