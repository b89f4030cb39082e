target_sources(fbrowse_browser PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/command_line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command_loop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/match_hint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/navigation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_renderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_entry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run_browser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/title_line.cpp
)
