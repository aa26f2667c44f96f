// The standard controls' start-up: installs the window manager's hooks that
// reach up into this layer (the class lookup registers the control classes,
// the dialog manager takes the controls' keys and default processing), so
// that platform/core depends on nothing above it.
//
// Every program that links the controls runs it before main: the object
// holding the static initialiser is kept by the linker through the anchor
// symbol that this library's link options name (deps.cmake). The class
// library calls it again when its first window object is made, which also
// covers windows made from other static initialisers.
#pragma once

namespace controls {

// Installs the hooks; once per process, any thread, any number of calls.
void StartControls();

}  // namespace controls
