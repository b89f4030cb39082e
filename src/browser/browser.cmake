target_sources(fbrowse_browser PRIVATE
  program_entry.cpp
)
