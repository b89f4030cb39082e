fbrowse_add_tests(list_tests
  ${CMAKE_CURRENT_LIST_DIR}/list_builder_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/list_field_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/list_screen_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/screen/screen_text.cpp
)
target_include_directories(list_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/screen)
