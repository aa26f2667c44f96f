// The process-wide MLT factory. It loads only the module the component
// needs (core) through a private module folder of links, so that no other
// module and none of the libraries they bring is loaded; the same folder
// holds the wipe maps of the effects. The first MltRuntimeRef starts the
// factory; it then stays open until the process ends (the modules stay
// loaded; starting the factory anew is not needed).
// Holders destroy every MLT object they made before they let go.
#pragma once

#include <string>

namespace videoedit {

class MltRuntimeRef {
 public:
  MltRuntimeRef();
  ~MltRuntimeRef() = default;
  MltRuntimeRef(const MltRuntimeRef&) = delete;
  MltRuntimeRef& operator=(const MltRuntimeRef&) = delete;

  // FALSE when MLT could not start (modules missing, no temporary folder).
  bool IsValid() const { return m_bValid; }

 private:
  bool m_bValid = false;
};

// The wipe map for an effect code (a PGM file in the private folder,
// written when first asked for), or empty for effects without one. FALSE
// when the map cannot be written. Valid while a MltRuntimeRef is held.
bool LumaMapPath(int effectCode, std::string* path);

// The folder the module links point into (MLT's own module folder).
const char* MltModuleSourceFolder();

}  // namespace videoedit
