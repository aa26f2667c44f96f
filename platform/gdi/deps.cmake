# The GDI renders text with FreeType (fontconfig finds the faces for
# characters the Song face lacks) and writes PNG files with libpng and
# libdeflate.
pkg_check_modules(LIBDEFLATE REQUIRED IMPORTED_TARGET GLOBAL libdeflate)
target_link_libraries(${lib} PUBLIC Freetype::Freetype Fontconfig::Fontconfig PNG::PNG PkgConfig::LIBDEFLATE)
