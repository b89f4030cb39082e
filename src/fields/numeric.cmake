target_sources(fbrowse_runtime PRIVATE
  display_rules.cpp
  numeric_field.cpp
  stream_field.cpp
)
