// The GDI's objects behind the handles, and the handle table. A handle
// encodes a table slot and that slot's generation, so a stale or made-up
// handle never reaches a deleted object: lookups simply fail.
//
// Internal to the GDI; the drawing API is in gdi.h.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/gdi_types.h"
#include "platform/gdi/region.h"
#include "platform/gdi/surface.h"

namespace gdi {

enum class Kind : std::uint8_t { kPen, kBrush, kFont, kBitmap, kRegion, kDC, kIcon };

struct GdiObject {
  explicit GdiObject(Kind kind) : m_kind(kind) {}
  virtual ~GdiObject() = default;
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;

  Kind m_kind;
  bool m_bStock = false;
  int m_nSelectCount = 0;  // DCs that have it selected
  std::uintptr_t m_nHandle = 0;
};

struct PenObject : GdiObject {
  PenObject() : GdiObject(Kind::kPen) {}
  int m_nStyle = PS_SOLID;
  int m_nWidth = 1;
  COLORREF m_crColor = 0;
  bool IsNull() const { return m_nStyle == PS_NULL; }
};

struct BrushObject : GdiObject {
  BrushObject() : GdiObject(Kind::kBrush) {}
  bool m_bNull = false;
  COLORREF m_crColor = 0;
};

class FontInstance;
struct FontObject : GdiObject {
  FontObject() : GdiObject(Kind::kFont) {}
  LOGFONTA m_lf{};
  // Resolved on first use; owned by the font engine's cache.
  FontInstance* m_pInstance = nullptr;
};

struct DeviceContext;
struct BitmapObject : GdiObject {
  BitmapObject() : GdiObject(Kind::kBitmap) {}
  Surface m_surface;
  WORD m_nBitsPixel = 32;
  bool m_bDibSection = false;
  DeviceContext* m_pSelectedIn = nullptr;
};

struct RegionObject : GdiObject {
  RegionObject() : GdiObject(Kind::kRegion) {}
  Region m_rgn;
};

struct IconObject : GdiObject {
  IconObject() : GdiObject(Kind::kIcon) {}
  Surface m_color;
  Surface m_mask;  // white (0x00FFFFFF) where the destination shows through
  bool m_bIcon = true;
  DWORD m_nHotX = 0;
  DWORD m_nHotY = 0;
};

// Registers an object and returns its handle value (never 0).
std::uintptr_t Register(std::unique_ptr<GdiObject> pObject);
// The live object of a handle value, or null.
GdiObject* Lookup(std::uintptr_t nHandle);
// Removes and destroys the object.
void Unregister(std::uintptr_t nHandle);

template <typename T>
T* LookupAs(const void* handle, Kind kind) {
  GdiObject* p = Lookup(reinterpret_cast<std::uintptr_t>(handle));
  return (p != nullptr && p->m_kind == kind) ? static_cast<T*>(p) : nullptr;
}
inline PenObject* LookupPen(HGDIOBJ h) { return LookupAs<PenObject>(h, Kind::kPen); }
inline BrushObject* LookupBrush(HGDIOBJ h) { return LookupAs<BrushObject>(h, Kind::kBrush); }
inline FontObject* LookupFont(HGDIOBJ h) { return LookupAs<FontObject>(h, Kind::kFont); }
inline BitmapObject* LookupBitmap(HGDIOBJ h) { return LookupAs<BitmapObject>(h, Kind::kBitmap); }
inline RegionObject* LookupRegion(HGDIOBJ h) { return LookupAs<RegionObject>(h, Kind::kRegion); }
inline IconObject* LookupIcon(HICON h) { return LookupAs<IconObject>(h, Kind::kIcon); }

template <typename H>
H HandleOf(const GdiObject* p) {
  return reinterpret_cast<H>(p->m_nHandle);
}

// Stock objects, made on first use.
PenObject* StockPen(int nIndex);
BrushObject* StockBrush(int nIndex);
FontObject* StockFont(int nIndex);
// The 1x1 bitmap every new memory DC starts with.
BitmapObject* DefaultBitmap();

// The most pixels one bitmap may hold (256 MB of pixels).
constexpr std::int64_t kMaxBitmapPixels = std::int64_t{1} << 26;

// A new 32-bit bitmap object, registered; null when the size is out of range.
BitmapObject* NewBitmap(int nWidth, int nHeight, std::uint32_t nFill);

}  // namespace gdi
