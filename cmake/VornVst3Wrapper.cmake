# The VST3 plug-in is built with a corrected copy of the framework's VST3 wrapper (JUCE 7.0.5,
# juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp). The installed framework stays untouched: the
# copy is written into the build tree, changed by cmake/vst3/juce_VST3_Wrapper.patch, and compiled
# into the VST3 target in place of the framework's own VST3 unit. The corrections:
#   - after the host loads a state into the controller, the host is told that every parameter
#     value may have changed once its call has returned, not from inside it (Ardour 7.3 waits
#     there for a lock that its own preset recall holds, and hangs);
#   - whatever size the host gives the view (Ardour 7.3 sets it without asking the plug-in
#     first), the editor takes the largest size it allows that fits inside, and the rest of the
#     host's window is painted in the editor's background colour;
#   - a host that turns a text into a value (getParamValueByString) is refused a text from which
#     no number can be read ("abc", "", "-", "Hz"), instead of being given the current value;
#     switches and choices read every text as before;
#   - keys that the host hands the view (onKeyDown, onKeyUp) reach the part of the editor that has
#     the keyboard focus, an open value box, as typed keys do; a key that no part of the editor
#     takes is refused, so that the host's shortcuts still work (the framework refused them all);
#   - the copy names the module's own headers from the modules folder, as it lies outside it.
# The patch is applied without fuzz: if the framework's text has changed, configuring stops here.
#
#   vorn_use_corrected_vst3_wrapper(<VST3 wrapper target>)

include("${CMAKE_CURRENT_LIST_DIR}/VornCorrectedWrapper.cmake")

function(vorn_use_corrected_vst3_wrapper target)
    vorn_use_corrected_wrapper(${target}
        UNIT juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp
        SOURCE juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp
        PATCH "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/vst3/juce_VST3_Wrapper.patch")
endfunction()
