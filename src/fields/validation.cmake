target_sources(fbrowse_runtime PRIVATE
  validation.cpp
)
