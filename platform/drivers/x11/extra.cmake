# End-to-end programs of the X11 driver and their test, which brings its own
# X server (scripts/with-xvfb.sh) and skips (77) without one.
if(TARGET platform_drivers_x11)
  foreach(prog x11_e2e_window x11_e2e_peer)
    add_executable(${prog} ${CMAKE_CURRENT_SOURCE_DIR}/drivers/x11/e2e/${prog}.cpp)
    target_link_libraries(${prog} PRIVATE platform)
  endforeach()
  pl_add_x11_test(x11_e2e TIMEOUT 180
                  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/drivers/x11/e2e/run_e2e.sh
                          $<TARGET_FILE:x11_e2e_window> $<TARGET_FILE:x11_e2e_peer>)
endif()
