target_link_libraries(${name} PRIVATE host_core)
