target_sources(fbrowse_browser PRIVATE ${CMAKE_CURRENT_LIST_DIR} /
               search.cpp ${CMAKE_CURRENT_LIST_DIR} / search_scan.cpp)
