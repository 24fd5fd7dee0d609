# Eigen is the reference here only: the solver itself does not use it.
find_package(Eigen3 REQUIRED NO_MODULE)
vq_add_benchmark(matrixsolver_bench ${CMAKE_CURRENT_LIST_DIR}/MatrixSolver_bench.cpp)
target_link_libraries(matrixsolver_bench PRIVATE QoMElmt35 Eigen3::Eigen)
