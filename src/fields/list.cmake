target_sources(fbrowse_runtime PRIVATE
  list_field.cpp
)
