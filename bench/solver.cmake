vq_add_benchmark(solver_bench ${CMAKE_CURRENT_LIST_DIR}/Solver_bench.cpp)
target_link_libraries(solver_bench PRIVATE vq_solver)
target_compile_definitions(solver_bench PRIVATE VQ_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
