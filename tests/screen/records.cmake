fbrowse_add_tests(records_tests
  records_builder_test.cpp
  catalogue_test.cpp
)
