# The search without a window: shared by Form_Shop and the start-up's quick
# path, which must not need Qt.
list(APPEND VELORA_UI_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/Submission.cpp)

if(VELORA_BUILD_TESTS)
  velora_add_tests(submission_tests
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/SubmissionTest.cpp
    LIBS velora_ui velora_platform_fakes
    ENV "QT_QPA_PLATFORM=offscreen")
endif()
