fbrowse_add_tests(runtime_tests
  ${CMAKE_CURRENT_LIST_DIR}/screen_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_record.cpp
  ${CMAKE_CURRENT_LIST_DIR}/painter_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/show_screen_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/catalogue_show_test.cpp
)
