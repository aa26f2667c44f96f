/*
 * Keeps a process-wide list of component factories keyed by class identifier and converts those
 * identifiers to and from text. Registering, removing, looking up and creating all go through one
 * mutex and one vector. Creation by text parses the identifier first, then takes the same path as
 * creation by CLSID, which finds the factory under the lock and calls it after release.
 */
#include "platform/system/component_registry.h"

#include <cstring>
#include <mutex>
#include <utility>

namespace {

struct Registration {
  CLSID clsid;
  ComponentFactory factory;
};

// Registrations are few; a vector searched in order is all that is needed.
// Guarded because programs may register from any thread at start.
std::mutex& RegistryMutex() {
  // A function-local static is built on the first call, so registering works even from another
  // source file's static initialiser.
  static std::mutex mutex;
  return mutex;
}

std::vector<Registration>& Registrations() {
  static std::vector<Registration> registrations;
  return registrations;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads `digits` hex digits at text[pos]; FALSE if any is not a hex digit.
bool ReadHex(std::string_view text, size_t pos, int digits, DWORD* out) {
  DWORD value = 0;
  for (int i = 0; i < digits; ++i) {
    int h = HexValue(text[pos + static_cast<size_t>(i)]);
    if (h < 0) return false;
    value = (value << 4) | static_cast<DWORD>(h);
  }
  *out = value;
  return true;
}

}  // namespace

bool operator==(const GUID& a, const GUID& b) {
  return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
         std::memcmp(a.Data4, b.Data4, sizeof(a.Data4)) == 0;
}

BOOL CLSIDFromString(std::string_view text, CLSID* out) {
  // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}: 38 characters.
  if (out == nullptr || text.size() != 38 || text.front() != '{' || text.back() != '}') return FALSE;
  if (text[9] != '-' || text[14] != '-' || text[19] != '-' || text[24] != '-') return FALSE;
  // Parsed into a local so that a bad digit late in the text leaves the caller's value alone.
  CLSID id{};
  DWORD v = 0;
  if (!ReadHex(text, 1, 8, &v)) return FALSE;
  id.Data1 = v;
  if (!ReadHex(text, 10, 4, &v)) return FALSE;
  id.Data2 = static_cast<WORD>(v);
  if (!ReadHex(text, 15, 4, &v)) return FALSE;
  id.Data3 = static_cast<WORD>(v);
  // Data4: two bytes before the last dash, six after it.
  const size_t starts[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  // The starts skip the dash at 24, and the last pair covers 35 and 36, just before the closing
  // brace at 37.
  for (int i = 0; i < 8; ++i) {
    if (!ReadHex(text, starts[i], 2, &v)) return FALSE;
    id.Data4[i] = static_cast<BYTE>(v);
  }
  *out = id;
  return TRUE;
}

std::string StringFromCLSID(REFCLSID clsid) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string s;
  s.reserve(38);
  // Writes the highest digit first and keeps leading zeros, so the result has a fixed length: 0x0F
  // with two digits gives "0F".
  auto put = [&s](DWORD value, int digits) {
    for (int i = digits - 1; i >= 0; --i) s.push_back(kHex[(value >> (4 * i)) & 0xF]);
  };
  s.push_back('{');
  put(clsid.Data1, 8);
  s.push_back('-');
  put(clsid.Data2, 4);
  s.push_back('-');
  put(clsid.Data3, 4);
  s.push_back('-');
  put(clsid.Data4[0], 2);
  put(clsid.Data4[1], 2);
  s.push_back('-');
  for (int i = 2; i < 8; ++i) put(clsid.Data4[i], 2);
  s.push_back('}');
  return s;
}

bool RegisterComponent(REFCLSID clsid, ComponentFactory factory) {
  if (!factory) return false;
  std::lock_guard<std::mutex> lock(RegistryMutex());
  // Replacing in place keeps at most one entry per identifier, which is why the other functions
  // can stop at the first match.
  for (Registration& r : Registrations()) {
    if (r.clsid == clsid) {
      r.factory = std::move(factory);
      return true;
    }
  }
  Registrations().push_back(Registration{clsid, std::move(factory)});
  return true;
}

bool UnregisterComponent(REFCLSID clsid) {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  auto& regs = Registrations();
  for (auto it = regs.begin(); it != regs.end(); ++it) {
    if (it->clsid == clsid) {
      regs.erase(it);
      return true;
    }
  }
  return false;
}

// The answer holds only while the lock does; another thread may change the registration right
// after the return.
bool IsComponentRegistered(REFCLSID clsid) {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  for (const Registration& r : Registrations()) {
    if (r.clsid == clsid) return true;
  }
  return false;
}

std::unique_ptr<IDispatchObject> CreateComponent(REFCLSID clsid) {
  ComponentFactory factory;
  {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    for (const Registration& r : Registrations()) {
      if (r.clsid == clsid) {
        // Copied, not referenced: once the lock is released, another thread may replace or erase
        // this entry, or make the vector reallocate.
        factory = r.factory;
        break;
      }
    }
  }
  // The factory runs unlocked: it may itself create or register components.
  if (!factory) return nullptr;
  return factory();
}

std::unique_ptr<IDispatchObject> CreateComponent(std::string_view clsidText) {
  CLSID clsid{};
  if (!CLSIDFromString(clsidText, &clsid)) return nullptr;
  return CreateComponent(clsid);
}
