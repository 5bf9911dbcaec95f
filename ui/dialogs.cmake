# The options window with the browser integration, the about window and the
# help viewer with its help file. Included by ui/CMakeLists.txt.
list(APPEND VELORA_UI_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/BrowserIntegration.h
  ${CMAKE_CURRENT_SOURCE_DIR}/BrowserIntegration.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Form_Options.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Form_Options.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Form_Options.ui
  ${CMAKE_CURRENT_SOURCE_DIR}/frmAbout.h
  ${CMAKE_CURRENT_SOURCE_DIR}/frmAbout.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/frmAbout.ui
  ${CMAKE_CURRENT_SOURCE_DIR}/HelpViewer.h
  ${CMAKE_CURRENT_SOURCE_DIR}/HelpViewer.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ModalOwner.h
  ${CMAKE_CURRENT_SOURCE_DIR}/resources.qrc)

# The help file lies beside the executable, in the build tree as when
# installed. configure_file copies it again whenever it changes.
set(VELORA_HELP_FILE "${CMAKE_CURRENT_SOURCE_DIR}/help/VeloHlp.HLP")
configure_file("${VELORA_HELP_FILE}" "${CMAKE_BINARY_DIR}/app/VeloHlp.HLP" COPYONLY)
if(NOT DEFINED VELORA_PROGRAM_DIR)
  set(VELORA_PROGRAM_DIR "lib/velora")
endif()
install(FILES "${VELORA_HELP_FILE}" DESTINATION "${VELORA_PROGRAM_DIR}")

if(VELORA_BUILD_TESTS)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  set(velora_dialogs_test_sources
      ${CMAKE_CURRENT_SOURCE_DIR}/tests/BrowserIntegrationTest.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/tests/Form_OptionsTest.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/tests/frmAboutTest.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/tests/HelpViewerTest.cpp)
  if(NOT WIN32)
    # The Linux registry store's files in the XDG folders; on Windows the
    # registry is the system's, tested in platform/windows/tests.
    list(APPEND velora_dialogs_test_sources ${CMAKE_CURRENT_SOURCE_DIR}/tests/LinuxRegistryIntegrationTest.cpp)
  endif()
  velora_add_tests(dialogs_tests
    SOURCES ${velora_dialogs_test_sources}
    LIBS velora_ui velora_platform_fakes Qt6::Test
    ENV "QT_QPA_PLATFORM=offscreen")
  target_compile_definitions(dialogs_tests PRIVATE
    VELORA_TEST_HELP_FILE="${VELORA_HELP_FILE}"
    VELORA_TEST_VERSION="${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}")
endif()
