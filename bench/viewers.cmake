find_package(Qt6 REQUIRED COMPONENTS Widgets PrintSupport)
vq_add_benchmark(viewers_bench ${CMAKE_CURRENT_LIST_DIR}/Viewers_bench.cpp)
target_link_libraries(viewers_bench PRIVATE viewer_host QoMElmt35 Qt6::PrintSupport)
