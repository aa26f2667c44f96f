# The month view with its label pictures embedded.
target_link_libraries(month_view_bench PRIVATE lunadesk_month_view)
lunadesk_add_label_resources(month_view_bench)
