# The tmux test library, for every area's tests in a real terminal.
add_library(fbrowse_tmux STATIC ${CMAKE_CURRENT_LIST_DIR}/tmux_session.cpp)
target_include_directories(fbrowse_tmux PUBLIC ${PROJECT_SOURCE_DIR}/tests)

fbrowse_add_tests(terminal_tests
  ${CMAKE_CURRENT_LIST_DIR}/tmux_session_test.cpp
)
target_link_libraries(terminal_tests PRIVATE fbrowse_tmux)
