fbrowse_add_tests(criterr_tests
  ${CMAKE_CURRENT_LIST_DIR}/critical_error_test.cpp
)

# Read failures injected under the real program in a terminal: a preload library that fails
# reads of the browsed file, built without the sanitizers (it is loaded ahead of their runtime).
add_library(fbrowse_read_failure_shim SHARED ${CMAKE_CURRENT_LIST_DIR}/read_failure_shim.cpp)
target_compile_options(fbrowse_read_failure_shim PRIVATE -fno-sanitize=all)
target_link_options(fbrowse_read_failure_shim PRIVATE -fno-sanitize=all)
target_link_libraries(fbrowse_read_failure_shim PRIVATE ${CMAKE_DL_LIBS})

fbrowse_add_tests(criterr_terminal_tests
  ${CMAKE_CURRENT_LIST_DIR}/read_failure_terminal_test.cpp
)
target_link_libraries(criterr_terminal_tests PRIVATE fbrowse_tmux)
add_dependencies(criterr_terminal_tests fbrowse_read_failure_shim fbrowse)
target_compile_definitions(criterr_terminal_tests PRIVATE
  FBROWSE_READ_FAILURE_SHIM="$<TARGET_FILE:fbrowse_read_failure_shim>")
