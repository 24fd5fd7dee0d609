vq_add_benchmark(excel_bench ${CMAKE_CURRENT_LIST_DIR}/Excel_bench.cpp)
target_link_libraries(excel_bench PRIVATE vq_bridges)
add_dependencies(excel_bench vq_excel_server vq_excel_files)
