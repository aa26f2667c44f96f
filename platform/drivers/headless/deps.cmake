# The driver registers itself from a static initialiser; programs link it
# through this anchor symbol so that the linker keeps that object.
target_link_options(${lib} INTERFACE "LINKER:--undefined=PlHeadlessDriverAnchor")
