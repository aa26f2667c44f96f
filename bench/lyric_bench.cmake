target_link_libraries(${name} PRIVATE reelwright_core)
