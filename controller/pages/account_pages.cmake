# The word-processor page, the e-mail account page and the portable-edition installer: their
# platform-free rules and texts (tested natively), and on Windows the pages themselves, which
# join nalvi_controller_win.
nalvi_add_core_library(nalvi_account_pages_core
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/account_core.cpp ${CMAKE_CURRENT_LIST_DIR}/account_texts.cpp
  LIBS nalvi_controller_core nalvi_settings_core)
nalvi_add_gtest(account_pages_core_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/account_core_test.cpp LIBS nalvi_account_pages_core)

if(NALVI_WINDOWS)
  target_sources(nalvi_controller_win PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/word_processor_page.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mail_account_page.cpp
    ${CMAKE_CURRENT_LIST_DIR}/portable_install_page.cpp
    ${CMAKE_CURRENT_LIST_DIR}/path_dialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/confirm_dialog.cpp)
  target_link_libraries(nalvi_controller_win PUBLIC nalvi_account_pages_core)
  # nalvi.rc includes the templates; the resource compiler does not report included files.
  set(account_resources ${CMAKE_CURRENT_LIST_DIR}/account_pages.rc
                        ${CMAKE_CURRENT_LIST_DIR}/account_resource.h)
  set_property(SOURCE ${PROJECT_SOURCE_DIR}/controller/nalvi.rc
               DIRECTORY ${PROJECT_SOURCE_DIR}/controller APPEND PROPERTY OBJECT_DEPENDS
               ${account_resources})

  # The pages inside the main window of the test process: the controller's resources are linked
  # in, and the installer copies the programs and fonts that lie beside the test.
  nalvi_add_gtest(account_pages_window_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/account_pages_test.cpp
            ${PROJECT_SOURCE_DIR}/controller/nalvi.rc
    LIBS nalvi_controller_win WINDOWS_ONLY)
  if(TARGET account_pages_window_test)
    target_include_directories(account_pages_window_test PRIVATE ${PROJECT_BINARY_DIR}/controller)
    set_property(SOURCE ${PROJECT_SOURCE_DIR}/controller/nalvi.rc APPEND PROPERTY OBJECT_DEPENDS
                 ${account_resources})
    # Nalvi's build draws every image the resources need.
    add_dependencies(account_pages_window_test Nalvi Mallinor NEngine40 nalvi_fonts)
    set_tests_properties(account_pages_window_test PROPERTIES RESOURCE_LOCK nalvi_settings_registry)
  endif()

  # Nalvi.exe itself, started from a folder of its own.
  if(TARGET NEngine40)
    nalvi_add_gtest(account_pages_program_test
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/account_program_test.cpp
      LIBS nalvi_ui nalvi_settings_key WINDOWS_ONLY)
    if(TARGET account_pages_program_test)
      add_dependencies(account_pages_program_test Nalvi NEngine40 Mallinor)
      set_tests_properties(account_pages_program_test PROPERTIES
                           RESOURCE_LOCK nalvi_settings_registry)
    endif()
  endif()
endif()
