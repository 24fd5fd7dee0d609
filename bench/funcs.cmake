vq_add_benchmark(funcs_bench ${CMAKE_CURRENT_LIST_DIR}/Funcs_bench.cpp)
target_link_libraries(funcs_bench PRIVATE QoMElmt35)
