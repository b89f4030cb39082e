fbrowse_add_tests(criterr_tests
  ${CMAKE_CURRENT_LIST_DIR}/critical_error_test.cpp
)
