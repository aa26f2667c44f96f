# The BMP reader's fuzz target. libFuzzer writes new inputs into the first
# corpus folder (in the build tree) and reads the committed seeds from the
# second.
set(bmp_fuzz_corpus ${CMAKE_CURRENT_BINARY_DIR}/bmp_fuzz_corpus)
file(MAKE_DIRECTORY ${bmp_fuzz_corpus})
pl_add_fuzzer(bmp_fuzzer
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/gdi/fuzz/bmp_fuzzer.cpp
  LIBS platform_gdi
  SECONDS 20
  CORPUS "${bmp_fuzz_corpus};${CMAKE_CURRENT_SOURCE_DIR}/gdi/fuzz/seeds")
