target_sources(fbrowse_runtime PRIVATE
  list_builder.cpp
  list_field.cpp
  list_find.cpp
  list_page.cpp
  list_walk.cpp
)
