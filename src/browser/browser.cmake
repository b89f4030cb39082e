target_sources(fbrowse_browser PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/file_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_entry.cpp
)
