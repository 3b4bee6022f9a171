# cmake --install puts the plug-ins where hosts look for them: per user (~/.vst3, ~/.lv2) when
# VORN_INSTALL_FOR_USER is on, else system wide under the install prefix (lib/vst3, lib/lv2).
include(GNUInstallDirs)

set(VORN_ARTEFACTS "${PROJECT_BINARY_DIR}/Vorn_artefacts/$<CONFIG>")

if(NOT APPLE)
    option(VORN_INSTALL_FOR_USER "Install the plug-ins into ~/.vst3 and ~/.lv2" OFF)

    if(VORN_INSTALL_FOR_USER)
        set(VORN_VST3_DESTINATION "$ENV{HOME}/.vst3")
        set(VORN_LV2_DESTINATION "$ENV{HOME}/.lv2")
    else()
        set(VORN_VST3_DESTINATION "${CMAKE_INSTALL_LIBDIR}/vst3")
        set(VORN_LV2_DESTINATION "${CMAKE_INSTALL_LIBDIR}/lv2")
    endif()

    install(DIRECTORY "${VORN_ARTEFACTS}/VST3/Vorn.vst3" DESTINATION "${VORN_VST3_DESTINATION}" USE_SOURCE_PERMISSIONS COMPONENT plugins)
    install(DIRECTORY "${VORN_ARTEFACTS}/LV2/Vorn.lv2" DESTINATION "${VORN_LV2_DESTINATION}" USE_SOURCE_PERMISSIONS COMPONENT plugins)
    install(PROGRAMS "${VORN_ARTEFACTS}/Standalone/Vorn" DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT plugins)
endif()

# The factory Init preset goes into the system-wide factory folder (the one the plug-in reads).
if(APPLE)
    set(VORN_FACTORY_PRESETS_DESTINATION "/Library/Application Support/Belvik/Vorn/presets")
else()
    set(VORN_FACTORY_PRESETS_DESTINATION "${VORN_SYSTEM_DATA_DIR}/Belvik/Vorn/presets")
endif()

install(FILES "${VORN_INIT_PRESET}" DESTINATION "${VORN_FACTORY_PRESETS_DESTINATION}" COMPONENT presets)
