fbrowse_add_tests(list_tests
  ${CMAKE_CURRENT_LIST_DIR}/list_builder_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/list_field_test.cpp
)
