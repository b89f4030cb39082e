target_sources(fbrowse_runtime PRIVATE
  run_fields.cpp
  text_editing.cpp
)
