# The GDI renders text with FreeType and writes PNG files with libpng; the
# stored pictures' checksums come from libdeflate.
pkg_check_modules(LIBDEFLATE REQUIRED IMPORTED_TARGET GLOBAL libdeflate)
target_link_libraries(${lib} PUBLIC Freetype::Freetype PNG::PNG PkgConfig::LIBDEFLATE)
