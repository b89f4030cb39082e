target_sources(fbrowse_runtime PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/cursor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/get_key.cpp
)
