# One call by name through CDispatch against a direct virtual call.
vq_add_benchmark(dispatch_bench ${CMAKE_CURRENT_LIST_DIR}/Dispatch_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/AllocationCounter.cpp $<TARGET_OBJECTS:vq_dispatch>)
target_link_libraries(dispatch_bench PRIVATE vq_ole)
