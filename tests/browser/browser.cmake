fbrowse_add_tests(browser_tests
  ${CMAKE_CURRENT_LIST_DIR}/file_window_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/navigation_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_renderer_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run_browser_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/title_line_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/match_hint_test.cpp
)

# The built program in tmux.
fbrowse_add_tests(browser_terminal_tests
  ${CMAKE_CURRENT_LIST_DIR}/browser_terminal_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/title_line_terminal_test.cpp
)
target_link_libraries(browser_terminal_tests PRIVATE fbrowse_tmux)
add_dependencies(browser_terminal_tests fbrowse)
