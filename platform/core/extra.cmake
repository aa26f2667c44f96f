# The window manager's tests carry a small resource table of their own.
if(TARGET platform_core_tests)
  pl_add_resources(platform_core_tests FOLDER ${CMAKE_CURRENT_LIST_DIR}/tests/resources
    BITMAPS 301=swatch.bmp
    ICONS 128=half.ico 129=swatch.bmp)
endif()
