# One static library that compiles the framework's modules once, so that the plug-in, the tests and
# the benchmarks link the same objects instead of each compiling the framework again.
#
#   vorn_add_juce_library(<name>)
#   vorn_add_hosting_juce_library(<name> <framework library>)
#
# The hosting variant can load VST3 and LV2 plug-ins; only the tests that load the shipped binaries
# use it (a plug-in must not carry the hosting code of its own formats).

# A plug-in binary exports its entry points and nothing else. Left visible, the framework's inline
# statics become process-wide unique symbols that the plug-in then shares with every other binary
# built on the same framework in the host (our own VST3 and LV2 included); one of them unloading
# leaves the others holding its pointers. Set here, before any target exists, so it covers the
# framework library and all of the project's code that goes into the plug-in.
set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

set(VORN_JUCE_CONFIG
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=1
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1)

function(vorn_add_juce_library name)
    add_library(${name} STATIC)
    target_link_libraries(${name}
        PRIVATE
            juce::juce_audio_utils
            juce::juce_dsp
            juce::juce_gui_extra
            juce::juce_recommended_config_flags
        PUBLIC
            PkgConfig::CURL)

    if(NOT APPLE)
        target_link_libraries(${name} PUBLIC juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    endif()

    target_compile_definitions(${name} PUBLIC ${VORN_JUCE_CONFIG})

    # The framework's own sources look at a few of the plug-in's build macros; give them the values
    # the plug-in target uses. They are compile options, not definitions, so they stay private to
    # this library and do not clash with the per-format wrapper macros.
    target_compile_options(${name} PRIVATE
        -DJucePlugin_Name="Vorn"
        -DJucePlugin_Build_Standalone=1
        $<$<BOOL:${APPLE}>:-DJucePlugin_Build_AU=1>)

    # Everything that links this library sees the framework exactly as it was compiled here.
    target_compile_definitions(${name} INTERFACE $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)
    target_include_directories(${name} INTERFACE $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
    target_compile_features(${name} PUBLIC cxx_std_17)
endfunction()

# Only the plug-in processors module looks at the hosting switches: it alone is compiled again, with
# VST3 and LV2 hosting on, and every other module comes from the framework library as it is. The
# hosting module's objects come first at the link, so the library's own build of that module (of
# which they define every symbol and more) is never pulled in.
function(vorn_add_hosting_juce_library name framework)
    set(module "${JUCE_MODULES_DIR}/juce_audio_processors")
    add_library(${name} STATIC
        "${module}/juce_audio_processors.cpp"
        "${module}/juce_audio_processors_ara.cpp"
        "${module}/juce_audio_processors_lv2_libs.cpp")
    target_link_libraries(${name} PUBLIC ${framework} PRIVATE juce::juce_recommended_config_flags)
    target_compile_definitions(${name} PUBLIC JUCE_PLUGINHOST_VST3=1 JUCE_PLUGINHOST_LV2=1)
endfunction()

# Warnings and optimisation for the project's own code.
add_library(vorn_code_flags INTERFACE)
target_link_libraries(vorn_code_flags INTERFACE
    juce::juce_recommended_config_flags
    juce::juce_recommended_warning_flags)
