fbrowse_add_tests(fields_input_tests
  run_fields_test.cpp
  text_editing_test.cpp
)
