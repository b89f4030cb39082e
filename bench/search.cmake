fbrowse_add_bench(search_bench ${CMAKE_CURRENT_LIST_DIR}/search_bench.cpp)
