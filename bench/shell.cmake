vq_add_benchmark(shell_bench ${CMAKE_CURRENT_LIST_DIR}/Shell_bench.cpp $<TARGET_OBJECTS:vq_dispatch>)
target_link_libraries(shell_bench PRIVATE vqlt2_workflow vqlt2_app_ui)
add_dependencies(shell_bench vq_solver_server vq_prepost_server vq_excel_server vq_excel_files)
target_compile_definitions(shell_bench PRIVATE VQ_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
