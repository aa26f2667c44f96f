# The GDI renders text with FreeType and writes PNG files with libpng.
target_link_libraries(${lib} PUBLIC Freetype::Freetype PNG::PNG)
