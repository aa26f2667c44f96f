// The process-wide MLT factory. It loads only the modules the component
// needs (core, avformat, gdk for still pictures, resample) through a private
// module folder of links, so that no Qt or other heavy module is loaded;
// the same folder holds the wipe maps of the effects. The first
// MltRuntimeRef starts the factory; it then stays open until the process
// ends: a module built on GObject (gdk-pixbuf) cannot be unloaded and
// loaded again, so closing the factory and starting it anew would crash.
// Holders destroy every MLT object they made before they let go.
#pragma once

#include <string>

namespace videoedit {

class MltRuntimeRef {
 public:
  MltRuntimeRef();
  ~MltRuntimeRef();
  MltRuntimeRef(const MltRuntimeRef&) = delete;
  MltRuntimeRef& operator=(const MltRuntimeRef&) = delete;

  // FALSE when MLT could not start (modules missing, no temporary folder).
  bool IsValid() const { return m_bValid; }

 private:
  bool m_bValid = false;
};

// How many MltRuntimeRef are alive (for tests).
int MltRuntimeUsers();

// The wipe map for an effect code (a PGM file in the private folder), or
// empty for effects without one. Valid while a MltRuntimeRef is held.
std::string LumaMapPath(int effectCode);

// The folder the module links point into (MLT's own module folder).
const char* MltModuleSourceFolder();

}  // namespace videoedit
