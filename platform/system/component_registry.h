// The component registry: the platform's stand-in for control containment.
// Components (such as the video editor) register a factory under their class
// identifier; a container creates them by that identifier and then talks to
// them only through IDispatchObject: properties put by DISPID, methods
// invoked by DISPID with VARIANT arguments, events delivered to one sink.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/win_types.h"
#include "platform/system/variant.h"

struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};
using CLSID = GUID;
using REFCLSID = const CLSID&;

bool operator==(const GUID& a, const GUID& b);
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }

// Reads the registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (hex digits
// in either case, braces required). FALSE, with *out untouched, for
// anything else.
BOOL CLSIDFromString(std::string_view text, CLSID* out);
// The registry form, upper-case hex digits, with braces.
std::string StringFromCLSID(REFCLSID clsid);

// Events reach the container through one sink: the event's DISPID and its
// parameters in declaration order. Components call the sink only on the
// user-interface thread.
using DispatchEventSink = std::function<void(DISPID event, const std::vector<VARIANT>& params)>;

class IDispatchObject {
 public:
  virtual ~IDispatchObject() = default;

  // Puts a property. FALSE for an unknown DISPID, a value of the wrong type
  // or a value the component refuses.
  virtual bool SetProperty(DISPID dispid, const VARIANT& value) = 0;
  // Reads a property. Components without readable properties keep this.
  virtual bool GetProperty(DISPID dispid, VARIANT* value) {
    (void)dispid;
    (void)value;
    return false;
  }
  // Calls a method with its arguments in declaration order. FALSE for an
  // unknown DISPID, a wrong argument count or type, or a method whose BOOL
  // result is FALSE; *result (when given) receives the method's result,
  // VT_EMPTY for methods without one.
  virtual bool Invoke(DISPID dispid, const std::vector<VARIANT>& args, VARIANT* result) = 0;
  // Replaces the event sink; an empty function drops events.
  virtual void SetEventSink(DispatchEventSink sink) = 0;
};

using ComponentFactory = std::function<std::unique_ptr<IDispatchObject>()>;

// Registers (or replaces) the factory of a class identifier. FALSE for an
// empty factory.
bool RegisterComponent(REFCLSID clsid, ComponentFactory factory);
// Removes a registration; FALSE when there was none.
bool UnregisterComponent(REFCLSID clsid);
bool IsComponentRegistered(REFCLSID clsid);

// A new component of the class, or null for an unknown class identifier
// (or a factory that fails).
std::unique_ptr<IDispatchObject> CreateComponent(REFCLSID clsid);
// The same from the registry text form; null for malformed text.
std::unique_ptr<IDispatchObject> CreateComponent(std::string_view clsidText);
