# The controls install the window manager's hooks from a static initialiser
# (controls_startup.cpp); programs link it through this anchor symbol so that
# the linker keeps that object.
target_link_options(${lib} INTERFACE "LINKER:--undefined=PlControlsAnchor")
