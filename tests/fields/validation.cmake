fbrowse_add_tests(fields_check_tests
  validation_test.cpp
  choice_field_test.cpp
  catalogue_screens_test.cpp
)
