# Gives a target that opens audio devices (the Standalone app) the framework's JACK backend beside
# ALSA. The framework compiles the backend into its audio device module only with JUCE_JACK on; the
# backend loads the JACK library itself when the device list is first asked for, so nothing links
# to it. The framework library (vorn_juce) stays without it, so the plug-ins, which never open a
# device, carry no JACK code.
#
#   vorn_use_jack_audio_devices(<target>)
#
# The device module is compiled once more, exactly as vorn_juce compiles it but with JUCE_JACK on,
# and its objects go into the target itself. An object file given to the linker is always linked,
# so it stands in for the module's member of the vorn_juce archive, whose symbols are then all
# defined already and which is never pulled in. Building it needs the JACK headers (Debian's
# libjack-jackd2-dev, which build.sh installs); running it needs nothing more (without the JACK
# library the list simply has no JACK devices).

function(vorn_use_jack_audio_devices target)
    if(APPLE)
        return()
    endif()

    if(NOT TARGET vorn_juce_audio_devices_jack)
        find_path(VORN_JACK_INCLUDE_DIR jack/jack.h)

        if(NOT VORN_JACK_INCLUDE_DIR)
            message(FATAL_ERROR "vorn_use_jack_audio_devices: the JACK headers are missing "
                                "(apt-get install libjack-jackd2-dev, as build.sh does).")
        endif()

        add_library(vorn_juce_audio_devices_jack OBJECT "${JUCE_MODULES_DIR}/juce_audio_devices/juce_audio_devices.cpp")
        # Everything vorn_juce compiles its units with, usage requirements of what it links included.
        target_compile_definitions(vorn_juce_audio_devices_jack PRIVATE
            $<TARGET_PROPERTY:vorn_juce,COMPILE_DEFINITIONS> JUCE_JACK=1)
        target_include_directories(vorn_juce_audio_devices_jack PRIVATE
            $<TARGET_PROPERTY:vorn_juce,INCLUDE_DIRECTORIES> "${VORN_JACK_INCLUDE_DIR}")
        target_compile_options(vorn_juce_audio_devices_jack PRIVATE $<TARGET_PROPERTY:vorn_juce,COMPILE_OPTIONS>)
        target_compile_features(vorn_juce_audio_devices_jack PRIVATE cxx_std_17)
    endif()

    target_sources(${target} PRIVATE $<TARGET_OBJECTS:vorn_juce_audio_devices_jack>)
endfunction()
