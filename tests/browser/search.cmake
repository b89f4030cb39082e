fbrowse_add_tests(search_tests
  ${CMAKE_CURRENT_LIST_DIR}/search_differential_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/search_test.cpp
)
