vq_add_benchmark(workflow_bench ${CMAKE_CURRENT_LIST_DIR}/Workflow_bench.cpp
                 ${CMAKE_SOURCE_DIR}/tests/e2e/Truth.cpp $<TARGET_OBJECTS:vq_dispatch>)
# vq_solver is the library the server module is built on: both see the same counters.
target_link_libraries(workflow_bench PRIVATE vqlt2_workflow vqlt2_app_ui vq_ui_script vq_solver)
add_dependencies(workflow_bench vq_solver_server vq_prepost_server vq_excel_server vq_excel_files)
target_compile_definitions(workflow_bench PRIVATE VQ_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
