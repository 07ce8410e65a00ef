# The settings-page framework (page base, choice list, colour popup), the general page and the
# spell-check page: their portable core with its tests, and on Windows their window code added
# to nalvi_controller_win and the icons of the pages' buttons.
nalvi_add_core_library(nalvi_pages_core
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/choice_list_layout.cpp
          ${CMAKE_CURRENT_LIST_DIR}/general_page_model.cpp
  LIBS nalvi_controller_core)
nalvi_add_gtest(controller_pages_core_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/pages_core_test.cpp LIBS nalvi_pages_core)

if(NALVI_WINDOWS)
  target_sources(nalvi_controller_win PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/config_page.cpp
    ${CMAKE_CURRENT_LIST_DIR}/choice_list_popup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/color_theme_popup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/general_page.cpp
    ${CMAKE_CURRENT_LIST_DIR}/spell_check_page.cpp
    ${CMAKE_CURRENT_LIST_DIR}/page_set.cpp)
  target_link_libraries(nalvi_controller_win PUBLIC nalvi_pages_core)

  # The icons, drawn into the controller's image folder, where nalvi.rc finds them.
  set(page_images drop-arrow.ico check-on.ico check-off.ico flag-english.ico flag-tamil.ico)
  list(TRANSFORM page_images PREPEND ${NALVI_CONTROLLER_IMAGES}/pages/)
  add_custom_command(OUTPUT ${page_images}
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/make-page-images ${NALVI_CONTROLLER_IMAGES}/pages
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/make-page-images VERBATIM)
  add_custom_target(nalvi_page_images DEPENDS ${page_images})
  add_dependencies(nalvi_controller_win nalvi_page_images)
  # The pages in this process, against the real registry.
  nalvi_add_gtest(controller_pages_window_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/general_page_test.cpp
            ${PROJECT_SOURCE_DIR}/controller/nalvi.rc
    LIBS nalvi_controller_win WINDOWS_ONLY)
  if(TARGET controller_pages_window_test)
    target_include_directories(controller_pages_window_test PRIVATE
                               ${PROJECT_BINARY_DIR}/controller)
    set_tests_properties(controller_pages_window_test PROPERTIES
                         RESOURCE_LOCK nalvi_settings_registry)
  endif()

  # The general page in the real program, with the engine library and the restart helper.
  if(TARGET NEngine40)
    nalvi_add_gtest(controller_pages_program_test
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/general_program_test.cpp
      LIBS nalvi_ui nalvi_settings_key WINDOWS_ONLY)
    if(TARGET controller_pages_program_test)
      add_dependencies(controller_pages_program_test Nalvi NEngine40 NaRestart)
      set_tests_properties(controller_pages_program_test PROPERTIES
                           RESOURCE_LOCK nalvi_settings_registry)
    endif()
  endif()

  set_property(SOURCE ${PROJECT_SOURCE_DIR}/controller/nalvi.rc
               DIRECTORY ${PROJECT_SOURCE_DIR}/controller APPEND PROPERTY OBJECT_DEPENDS
               ${page_images})
endif()

# The restart helper the general page starts (its own folder; built beside Nalvi.exe).
add_subdirectory(${PROJECT_SOURCE_DIR}/controller/restart ${CMAKE_BINARY_DIR}/controller/restart)
