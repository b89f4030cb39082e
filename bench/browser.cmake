fbrowse_add_bench(browser_bench ${CMAKE_CURRENT_LIST_DIR}/browser_bench.cpp)
