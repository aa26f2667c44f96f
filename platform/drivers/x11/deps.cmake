# Xlib and the MIT-SHM extension (libXext). The driver registers itself from
# a static initialiser; programs link it through this anchor symbol so that
# the linker keeps that object.
target_link_libraries(${lib} PUBLIC X11::X11 X11::Xext)
target_link_options(${lib} INTERFACE "LINKER:--undefined=PlX11DriverAnchor")
