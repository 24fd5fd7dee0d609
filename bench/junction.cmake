vq_add_benchmark(junction_bench ${CMAKE_CURRENT_LIST_DIR}/Junction_bench.cpp $<TARGET_OBJECTS:vq_dispatch>)
# vq_solver is the library the server module is built on: both see the same counters.
target_link_libraries(junction_bench PRIVATE vqlt2_workflow vqlt2_app_ui vq_solver vq_vqnrb)
add_dependencies(junction_bench vq_solver_server vq_prepost_server vq_excel_server vq_excel_files)
