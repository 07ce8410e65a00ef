# The word-processor page, the e-mail account page and the portable-edition installer: their
# platform-free rules and texts (tested natively), and on Windows the pages themselves, which
# join nalvi_controller_win.
nalvi_add_core_library(nalvi_account_pages_core
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/account_core.cpp ${CMAKE_CURRENT_LIST_DIR}/account_texts.cpp
  LIBS nalvi_controller_core nalvi_settings_core)
nalvi_add_gtest(account_pages_core_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/account_core_test.cpp LIBS nalvi_account_pages_core)
