# Copying a remote matrix function with CopyDataFromIDispatch against the direct copy.
vq_add_benchmark(functioncopy_bench ${CMAKE_CURRENT_LIST_DIR}/FunctionCopy_bench.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/AllocationCounter.cpp)
target_link_libraries(functioncopy_bench PRIVATE QoMElmt35)
