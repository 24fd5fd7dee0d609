# The accessors of the application object on their fast path.
vq_add_benchmark(shell_app_bench ${CMAKE_CURRENT_LIST_DIR}/Shell_bench_app.cpp $<TARGET_OBJECTS:vq_dispatch>)
target_link_libraries(shell_app_bench PRIVATE vqlt2_workflow vqlt2_app_ui)
target_compile_definitions(shell_app_bench PRIVATE VQ_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_dependencies(shell_app_bench vq_solver_server vq_excel_server vq_excel_files)
