# The tmux test library, for every area's tests in a real terminal.
add_library(fbrowse_tmux STATIC ${CMAKE_CURRENT_LIST_DIR}/tmux_session.cpp)
target_include_directories(fbrowse_tmux PUBLIC ${PROJECT_SOURCE_DIR}/tests)

fbrowse_add_tests(terminal_tests
  ${CMAKE_CURRENT_LIST_DIR}/tmux_session_test.cpp
)
target_link_libraries(terminal_tests PRIVATE fbrowse_tmux)

# A small program on the terminal backend for the tests in tmux.
add_executable(terminal_demo ${CMAKE_CURRENT_LIST_DIR}/terminal_demo.cpp)
target_link_libraries(terminal_demo PRIVATE fbrowse_terminal)
set_target_properties(terminal_demo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

fbrowse_add_tests(terminal_machine_tests
  ${CMAKE_CURRENT_LIST_DIR}/terminal_machine_test.cpp
)
target_link_libraries(terminal_machine_tests PRIVATE fbrowse_tmux)
add_dependencies(terminal_machine_tests terminal_demo fbrowse)
