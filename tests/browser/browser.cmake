fbrowse_add_tests(browser_tests
  ${CMAKE_CURRENT_LIST_DIR}/file_window_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/navigation_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_renderer_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run_browser_test.cpp
)
