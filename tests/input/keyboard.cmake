fbrowse_add_tests(keyboard_tests
  ${PROJECT_SOURCE_DIR}/tests/screen/screen_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/get_key_test.cpp
)
