# The on-screen keyboard: its model is in the portable core (CMakeLists.txt), its window joins
# nalvi_controller_win, its key icons are drawn at build time, and its tests run under Wine.
if(NOT NALVI_WINDOWS)
  return()
endif()

set(keyboard_icons key-up.ico key-down.ico key-right.ico key-left.ico key-windows.ico)
list(TRANSFORM keyboard_icons PREPEND ${NALVI_CONTROLLER_IMAGES}/)
add_custom_command(OUTPUT ${keyboard_icons}
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/make-keyboard-icons ${NALVI_CONTROLLER_IMAGES}
  DEPENDS ${PROJECT_SOURCE_DIR}/scripts/make-keyboard-icons VERBATIM)
add_custom_target(nalvi_keyboard_icons DEPENDS ${keyboard_icons})
# nalvi.rc includes keyboard.rc: the resource compiler does not report included files.
set_property(SOURCE nalvi.rc APPEND PROPERTY OBJECT_DEPENDS ${keyboard_icons}
             ${CMAKE_CURRENT_SOURCE_DIR}/keyboard.rc ${CMAKE_CURRENT_SOURCE_DIR}/keyboard_resource.h)

target_sources(nalvi_controller_win PRIVATE onscreen_keyboard.cpp)
target_link_libraries(nalvi_controller_win PUBLIC nalvi_keyboard_model)

# Nalvi.exe's keyboard from outside, with the real engine library: clicks type into a window of
# the test process, and the key tops follow the hot key typed there.
if(TARGET NEngine40)
  nalvi_add_gtest(nalvi_keyboard_test SOURCES tests/nalvi_keyboard_test.cpp
                  LIBS nalvi_ui nalvi_settings_key nalvi_keyboard_model comctl32 WINDOWS_ONLY)
  if(TARGET nalvi_keyboard_test)
    add_dependencies(nalvi_keyboard_test Nalvi NEngine40)
    set_tests_properties(nalvi_keyboard_test PROPERTIES
                         RESOURCE_LOCK "nalvi_settings_registry;nalvi_engine_hook")
  endif()
endif()

# The keyboard window in this process: its place, the keys it paints in every state, its frames
# and its timer.
nalvi_add_gtest(controller_keyboard_window_test
                SOURCES tests/onscreen_keyboard_test.cpp nalvi.rc
                LIBS nalvi_controller_win WINDOWS_ONLY)
if(TARGET controller_keyboard_window_test)
  target_include_directories(controller_keyboard_window_test PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(controller_keyboard_window_test PROPERTIES
                       RESOURCE_LOCK nalvi_settings_registry)
endif()
