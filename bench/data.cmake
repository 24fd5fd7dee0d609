vq_add_benchmark(data_bench ${CMAKE_CURRENT_LIST_DIR}/QoData_bench.cpp)
target_link_libraries(data_bench PRIVATE QoMElmt35)
