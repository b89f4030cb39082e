fbrowse_add_tests(numeric_tests
  ${CMAKE_CURRENT_LIST_DIR}/numeric_field_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display_rules_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/numeric_screen_test.cpp
)
fbrowse_add_tests(stream_tests
  ${CMAKE_CURRENT_LIST_DIR}/stream_field_test.cpp
)
