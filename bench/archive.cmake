vq_add_benchmark(archive_bench ${CMAKE_CURRENT_LIST_DIR}/Archive_bench.cpp)
target_link_libraries(archive_bench PRIVATE QoMElmt35)
