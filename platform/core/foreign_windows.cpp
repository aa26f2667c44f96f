/*
 * Cross-casts the driver to ForeignWindows; no driver or no support gives null.
 */
#include "platform/core/foreign_windows.h"

#include "platform/core/driver.h"

namespace core {

ForeignWindows* CurrentForeignWindows(bool bChoose) {
  Driver* pDriver = bChoose ? &GetDriver() : CurrentDriver();
  return dynamic_cast<ForeignWindows*>(pDriver);
}

}  // namespace core
