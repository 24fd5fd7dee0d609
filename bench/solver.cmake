find_package(Eigen3 REQUIRED NO_MODULE)
vq_add_benchmark(solver_bench ${CMAKE_CURRENT_LIST_DIR}/Solver_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/CarModel.cpp)
target_link_libraries(solver_bench PRIVATE vq_solver Eigen3::Eigen)
target_compile_definitions(solver_bench PRIVATE VQ_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
