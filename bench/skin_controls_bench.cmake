# The skinned controls of Lunadesk.
target_link_libraries(skin_controls_bench PRIVATE lunadesk_controls)
