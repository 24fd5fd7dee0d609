# Reading a remote vector function value by value through the client wrappers.
vq_add_benchmark(qocom_bench ${CMAKE_CURRENT_LIST_DIR}/QoCOM_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/AllocationCounter.cpp
                 $<TARGET_OBJECTS:vq_dispatch>)
target_link_libraries(qocom_bench PRIVATE QoMElmt35)
