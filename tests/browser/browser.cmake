fbrowse_add_tests(browser_tests
  ${CMAKE_CURRENT_LIST_DIR}/file_window_test.cpp
)
