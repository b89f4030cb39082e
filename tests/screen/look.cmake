# The built program's screens in a real terminal (tmux).
fbrowse_add_tests(look_tests
  ${CMAKE_CURRENT_LIST_DIR}/look_capture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/look_terminal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/look_screens_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/look_name_prompt_test.cpp
)
target_link_libraries(look_tests PRIVATE fbrowse_tmux)
add_dependencies(look_tests fbrowse)
# Where the golden screens live (the source folder is not in the tests' environment).
target_compile_definitions(look_tests PRIVATE FBROWSE_LOOK_GOLDEN_DIR="${CMAKE_CURRENT_LIST_DIR}")
