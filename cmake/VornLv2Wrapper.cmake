# The LV2 plug-in is built with a corrected copy of the framework's LV2 wrapper (JUCE 7.0.5,
# juce_audio_plugin_client/LV2/juce_LV2_Client.cpp). The installed framework stays untouched: the
# copy is written into the build tree, changed by cmake/lv2/juce_LV2_Client.patch, and compiled into
# the LV2 target in place of the framework's own LV2 unit. The corrections:
#   - the generated description gives the scale points of a choice parameter in the parameter's own
#     units, as its range is (the wrapper wrote them normalised: 0, 0.5, 1 for a range of 0 to 2);
#   - the wrapper answers a host's patch:Get with the current values, and reports every parameter
#     value after a state restore, so that a host reading property values sees the plug-in's own;
#   - a change the user makes in the plug-in (a parameter moved in the editor, once per gesture, or
#     state outside the parameters, such as the locked parameters or the current preset) is told to
#     the host with a state:StateChanged message, on which hosts mark their session as changed (the
#     wrapper sent it only for state outside the parameters); values that the host sets or restores
#     itself are not reported back as changes;
#   - the description leaves the maintainer's mailbox out when there is no e-mail address (an empty
#     <> names the description file itself);
#   - the play head keeps the position the host reported last and moves it on with every block, at
#     the reported speed and, in beats and bars, at the reported tempo, until the next report (the
#     wrapper forgot it after each block): hosts may report only when a new beat starts (Qtractor)
#     or when the position changes otherwise than by playing (jalv), and each such report then
#     looked like a jump of the transport. A report updates the fields it carries; a deactivated
#     and reactivated instance has no position until the next report;
#   - whatever size the host gives the UI's window, the editor takes the largest size it allows
#     that fits inside (a constrained resize could overflow the window), by the same rule as the
#     VST3's (shared/editor/LargestAllowedSize), and a host that sizes the UI through its resize
#     interface is told the size the editor took;
#   - the part of the UI's window that the editor leaves free shows the editor's own background
#     colour (the editor's juce::ResizableWindow::backgroundColourId), not black; and when the
#     user drags the editor smaller, the UI's window keeps its size until the host resizes it, so
#     that a host keeping its own window larger (Qtractor keeps the size it opened with) shows no
#     unpainted strip of it.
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
