# The main window with its saved-searches panel and desktop launcher, and the
# real message box, input box and clock.
list(APPEND VELORA_UI_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/Form_Shop.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Form_Shop.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Form_Shop.ui
  ${CMAKE_CURRENT_SOURCE_DIR}/Labels.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Accessibility.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Accessibility.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/QtBoxes.h
  ${CMAKE_CURRENT_SOURCE_DIR}/QtBoxes.cpp)

if(VELORA_BUILD_TESTS)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  velora_add_tests(shop_tests
    SOURCES
      ${CMAKE_CURRENT_SOURCE_DIR}/tests/Form_ShopTest.cpp
    LIBS velora_ui velora_platform_fakes Qt6::Test
    ENV "QT_QPA_PLATFORM=offscreen")
endif()
