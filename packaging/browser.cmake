# The browser side in the program folder: velora-native-host beside the
# program (the host starts ZivavovUri by its path next to its own), the
# unpacked extension for "Load unpacked", the CRX that Chromium's External
# Extensions entry names, the XPI for Firefox, and the Chromium id they were
# signed for. Nothing is written into the browsers' folders here: the options
# window's integration buttons do that, per user.
# Included by Packaging.cmake.
if(NOT TARGET velora-native-host)
  return()
endif()

set(_velora_extension_out "${CMAKE_BINARY_DIR}/browser/extension")
install(TARGETS velora-native-host RUNTIME DESTINATION "${VELORA_PROGRAM_DIR}")
install(FILES "${_velora_extension_out}/velora.crx" "${_velora_extension_out}/velora.xpi"
              "${_velora_extension_out}/extension-id"
        DESTINATION "${VELORA_PROGRAM_DIR}")
install(DIRECTORY "${_velora_extension_out}/chromium/" DESTINATION "${VELORA_PROGRAM_DIR}/velora-extension")

# The integration is for these browsers; the program works without them.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "chromium | firefox-esr")
