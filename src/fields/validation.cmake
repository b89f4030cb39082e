target_sources(fbrowse_runtime PRIVATE choice_field.cpp validation.cpp)
