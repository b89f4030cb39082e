fbrowse_add_tests(search_tests
  ${CMAKE_CURRENT_LIST_DIR}/search_differential_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/search_test.cpp
)

# The search in a real terminal, through the built program.
fbrowse_add_tests(search_terminal_tests
  ${CMAKE_CURRENT_LIST_DIR}/search_terminal_test.cpp
)
target_link_libraries(search_terminal_tests PRIVATE fbrowse_tmux)
add_dependencies(search_terminal_tests fbrowse)
