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
#   - whatever size the host gives the UI's window, the editor takes the largest size it allows
#     that fits inside (a constrained resize could overflow the window), and a host that sizes the
#     UI through its resize interface is told the size the editor took.
# The patch is applied without fuzz: if the framework's text has changed, configuring stops here.
#
#   vorn_use_corrected_lv2_wrapper(<LV2 wrapper target>)

include("${CMAKE_CURRENT_LIST_DIR}/VornCorrectedWrapper.cmake")

function(vorn_use_corrected_lv2_wrapper target)
    vorn_use_corrected_wrapper(${target}
        UNIT juce_audio_plugin_client/juce_audio_plugin_client_LV2.cpp
        SOURCE juce_audio_plugin_client/LV2/juce_LV2_Client.cpp
        PATCH "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/lv2/juce_LV2_Client.patch")
endfunction()
