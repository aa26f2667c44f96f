/*
 * Owns the objects behind GDI handles and carries out the calls that create, select, query and
 * delete them. A creation call builds an object, gives it to Register and returns the handle
 * composed there; later calls turn that handle back into a pointer through Lookup and fail when it
 * gives null. Stock objects take the same path but carry a flag that makes DeleteObject leave them
 * alone. SelectObject puts an object into a device context, and DeleteObject refuses one whose
 * select count is above zero. The table has no lock, so calls must not overlap between threads.
 */
#include "platform/gdi/gdi_object.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi.h"

namespace gdi {
namespace {

// Slot index and generation packed into the handle: (index + 1) << 16 |
// generation. Values below 0x10000 are never handles, which keeps the small
// numbers SelectObject returns for regions apart.
struct Slot {
  // Null while the slot waits on the free list.
  std::unique_ptr<GdiObject> m_pObject;
  // Raised at each registration and kept on removal, so a handle to the previous occupant stops
  // matching once the slot is reused.
  std::uint32_t m_nGeneration = 0;
};

// Slots are never erased, only emptied, so an index stays valid for the life of the process.
// m_aFree holds the indices of the emptied ones.
struct HandleTable {
  std::vector<Slot> m_aSlots;
  std::vector<size_t> m_aFree;
};

// Never destroyed: objects still alive at exit (stock objects, leaked
// handles) must not be torn down while other static objects may use them.
HandleTable& Table() {
  static HandleTable* s_pTable = new HandleTable;
  return *s_pTable;
}

}  // namespace

// The last freed slot is reused first. The first object ever registered gets index 0 and
// generation 1, so handle 0x00010001; if it is deleted and its slot reused, the next handle is
// 0x00010002.
std::uintptr_t Register(std::unique_ptr<GdiObject> pObject) {
  HandleTable& t = Table();
  size_t nIndex;
  if (!t.m_aFree.empty()) {
    nIndex = t.m_aFree.back();
    t.m_aFree.pop_back();
  } else {
    nIndex = t.m_aSlots.size();
    // Growing the vector may move the Slot records, but the objects sit on the heap, so GdiObject
    // pointers held elsewhere stay valid. References to a Slot do not.
    t.m_aSlots.emplace_back();
  }
  Slot& slot = t.m_aSlots[nIndex];
  // The mask keeps the generation within the handle's low 16 bits, so it cannot spill into the
  // slot number.
  slot.m_nGeneration = (slot.m_nGeneration + 1) & 0xFFFF;
  const std::uintptr_t nHandle = (static_cast<std::uintptr_t>(nIndex + 1) << 16) | slot.m_nGeneration;
  pObject->m_nHandle = nHandle;
  slot.m_pObject = std::move(pObject);
  return nHandle;
}

GdiObject* Lookup(std::uintptr_t nHandle) {
  const std::uintptr_t nSlot = nHandle >> 16;
  // Null and the small region result codes end here; without this test nSlot - 1 would wrap
  // around.
  if (nSlot == 0) return nullptr;
  HandleTable& t = Table();
  if (nSlot > t.m_aSlots.size()) return nullptr;
  Slot& slot = t.m_aSlots[nSlot - 1];
  // Both tests are needed: a freed slot keeps its generation until it is reused, so only the empty
  // pointer gives away a handle deleted a moment ago.
  if (slot.m_nGeneration != (nHandle & 0xFFFF) || !slot.m_pObject) return nullptr;
  return slot.m_pObject.get();
}

void Unregister(std::uintptr_t nHandle) {
  // A second call with the same handle stops here, which keeps an index from entering the free
  // list twice and being given to two objects.
  if (Lookup(nHandle) == nullptr) return;
  HandleTable& t = Table();
  const size_t nIndex = (nHandle >> 16) - 1;
  t.m_aSlots[nIndex].m_pObject.reset();
  t.m_aFree.push_back(nIndex);
}

namespace {

// Registers an object that DeleteObject will not remove. The raw pointer is taken before the move
// empties p, and it can be cached in a static because the table goes on owning the object.
template <typename T>
T* RegisterStock(std::unique_ptr<T> p) {
  p->m_bStock = true;
  T* pRaw = p.get();
  Register(std::move(p));
  return pRaw;
}

std::unique_ptr<PenObject> MakePen(int nStyle, COLORREF cr) {
  auto p = std::make_unique<PenObject>();
  p->m_nStyle = nStyle;
  p->m_crColor = cr;
  return p;
}

std::unique_ptr<BrushObject> MakeBrush(bool bNull, COLORREF cr) {
  auto p = std::make_unique<BrushObject>();
  p->m_bNull = bNull;
  p->m_crColor = cr;
  return p;
}

// A positive lfHeight asks for a cell height and a negative one for a character height, as in
// Windows. The face name is stored as GB2312 bytes, which is why the character set is set to
// match.
std::unique_ptr<FontObject> MakeFont(LONG nHeight) {
  auto p = std::make_unique<FontObject>();
  p->m_lf.lfHeight = nHeight;
  p->m_lf.lfWeight = FW_NORMAL;
  p->m_lf.lfCharSet = GB2312_CHARSET;
  std::strcpy(p->m_lf.lfFaceName, "\xCB\xCE\xCC\xE5");  // 宋体
  return p;
}

}  // namespace

PenObject* StockPen(int nIndex) {
  // The order must follow the constants: BLACK_PEN is 7, and 7 - WHITE_PEN picks entry 1. The pens
  // are made once, on the first call.
  static PenObject* s_aPens[3] = {RegisterStock(MakePen(PS_SOLID, 0x00FFFFFF)), RegisterStock(MakePen(PS_SOLID, 0)),
                                  RegisterStock(MakePen(PS_NULL, 0))};
  if (nIndex < WHITE_PEN || nIndex > NULL_PEN) return nullptr;
  return s_aPens[nIndex - WHITE_PEN];
}

BrushObject* StockBrush(int nIndex) {
  // WHITE_BRUSH is 0, so the id is the array index itself. Entries must stay in the order of the
  // constants, with the null brush last.
  static BrushObject* s_aBrushes[6] = {
      RegisterStock(MakeBrush(false, 0x00FFFFFF)), RegisterStock(MakeBrush(false, 0x00C0C0C0)),
      RegisterStock(MakeBrush(false, 0x00808080)), RegisterStock(MakeBrush(false, 0x00404040)),
      RegisterStock(MakeBrush(false, 0)),          RegisterStock(MakeBrush(true, 0))};
  if (nIndex < WHITE_BRUSH || nIndex > NULL_BRUSH) return nullptr;
  return s_aBrushes[nIndex];
}

// The Chinese system's fonts: the system font is a 16-pixel Song face, the
// GUI font a 12-pixel one.
FontObject* StockFont(int nIndex) {
  static FontObject* s_pSystem = RegisterStock(MakeFont(16));
  static FontObject* s_pGui = RegisterStock(MakeFont(-12));
  switch (nIndex) {
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FIXED_FONT:
      return s_pSystem;
    case ANSI_VAR_FONT:
    case DEFAULT_GUI_FONT:
      return s_pGui;
    default:
      return nullptr;
  }
}

// Flagged as stock, so SelectObject lets several memory DCs hold it at once.
BitmapObject* DefaultBitmap() {
  static BitmapObject* s_pBitmap = [] {
    auto p = std::make_unique<BitmapObject>();
    p->m_surface.Resize(1, 1, 0);
    p->m_nBitsPixel = 1;
    return RegisterStock(std::move(p));
  }();
  return s_pBitmap;
}

// The handle table owns the result; the returned pointer is only for finishing the setup and
// reading the handle. It dangles once the bitmap is deleted.
BitmapObject* NewBitmap(int nWidth, int nHeight, std::uint32_t nFill) {
  if (nWidth < 0 || nHeight < 0 || nWidth > kMaxSurfaceSide || nHeight > kMaxSurfaceSide) return nullptr;
  // The product is taken in 64 bits because two valid sides could overflow an int. A bitmap of
  // 8192 by 8192 is exactly 67,108,864 pixels and passes this test.
  if (static_cast<std::int64_t>(nWidth) * nHeight > kMaxBitmapPixels) return nullptr;
  auto p = std::make_unique<BitmapObject>();
  if (!p->m_surface.Resize(nWidth, nHeight, nFill)) return nullptr;
  BitmapObject* pRaw = p.get();
  Register(std::move(p));
  return pRaw;
}

}  // namespace gdi

using namespace gdi;

HGDIOBJ GetStockObject(int nIndex) {
  GdiObject* p = nullptr;
  if (nIndex >= WHITE_BRUSH && nIndex <= NULL_BRUSH) {
    p = StockBrush(nIndex);
  } else if (nIndex >= WHITE_PEN && nIndex <= NULL_PEN) {
    p = StockPen(nIndex);
  } else {
    // Ids outside the brush and pen ranges end up here, and those that name no font, such as 9 or
    // 15, come back null.
    p = StockFont(nIndex);
  }
  return p != nullptr ? HandleOf<HGDIOBJ>(p) : nullptr;
}

// Returns the handle that was selected before, so the caller can put it back later. Each case must
// read the old handle before the setter replaces the pointer.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ hObject) {
  DeviceContext* pDC = LookupDC(hdc);
  GdiObject* p = Lookup(reinterpret_cast<std::uintptr_t>(hObject));
  if (pDC == nullptr || p == nullptr) return nullptr;
  switch (p->m_kind) {
    case Kind::kPen: {
      HGDIOBJ hOld = HandleOf<HGDIOBJ>(pDC->m_pPen);
      pDC->SetPen(static_cast<PenObject*>(p));
      return hOld;
    }
    case Kind::kBrush: {
      HGDIOBJ hOld = HandleOf<HGDIOBJ>(pDC->m_pBrush);
      pDC->SetBrush(static_cast<BrushObject*>(p));
      return hOld;
    }
    case Kind::kFont: {
      HGDIOBJ hOld = HandleOf<HGDIOBJ>(pDC->m_pFont);
      pDC->SetFont(static_cast<FontObject*>(p));
      return hOld;
    }
    case Kind::kBitmap: {
      auto* pBitmap = static_cast<BitmapObject*>(p);
      // Only a memory DC takes a bitmap; for others the call fails and nothing changes.
      if (!pDC->m_bMemory) return nullptr;
      // A bitmap lives in one memory DC at a time (the stock 1x1 excepted).
      if (!pBitmap->m_bStock && pBitmap->m_pSelectedIn != nullptr && pBitmap->m_pSelectedIn != pDC) return nullptr;
      HGDIOBJ hOld = HandleOf<HGDIOBJ>(pDC->m_pBitmap);
      pDC->SetBitmap(pBitmap);
      return hOld;
    }
    case Kind::kRegion:
      // A region gives back the clip result code cast to a handle, not a previous region, so it
      // cannot be selected again to restore the clip.
      return reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(SelectClipRgn(hdc, hObject)));
    default:
      return nullptr;
  }
}

BOOL DeleteObject(HGDIOBJ hObject) {
  GdiObject* p = Lookup(reinterpret_cast<std::uintptr_t>(hObject));
  // Device contexts and icons share the table but are not deleted through this call, which matches
  // Windows, where DeleteDC and DestroyIcon do that.
  if (p == nullptr || p->m_kind == Kind::kDC || p->m_kind == Kind::kIcon) return FALSE;
  // Reports success without deleting, so code that deletes a stock or system colour brush after
  // use does no harm to other holders.
  if (p->m_bStock) return TRUE;
  // A device context keeps raw pointers to its selected objects, so destroying one still in use
  // would leave it dangling.
  if (p->m_nSelectCount > 0) return FALSE;
  Unregister(p->m_nHandle);
  return TRUE;
}

DWORD GetObjectType(HGDIOBJ hObject) {
  GdiObject* p = Lookup(reinterpret_cast<std::uintptr_t>(hObject));
  if (p == nullptr) return 0;
  switch (p->m_kind) {
    case Kind::kPen:
      return OBJ_PEN;
    case Kind::kBrush:
      return OBJ_BRUSH;
    case Kind::kFont:
      return OBJ_FONT;
    case Kind::kBitmap:
      return OBJ_BITMAP;
    case Kind::kRegion:
      return OBJ_REGION;
    case Kind::kDC:
      return static_cast<DeviceContext*>(p)->m_bMemory ? OBJ_MEMDC : OBJ_DC;
    default:
      return 0;
  }
}

namespace {

// A null buffer asks for the size needed. A short buffer receives the leading bytes: with cbBuffer
// 8 the first 8 are copied and 8 is returned.
template <typename T>
int CopyOut(const T& value, int cbBuffer, LPVOID pBuffer) {
  if (pBuffer == nullptr) return static_cast<int>(sizeof(T));
  // Must come before the cast to size_t, where -1 would turn into a huge value and the full
  // structure would be copied.
  if (cbBuffer <= 0) return 0;
  const size_t n = std::min(static_cast<size_t>(cbBuffer), sizeof(T));
  std::memcpy(pBuffer, &value, n);
  return static_cast<int>(n);
}

}  // namespace

int GetObjectA(HGDIOBJ hObject, int cbBuffer, LPVOID pBuffer) {
  GdiObject* p = Lookup(reinterpret_cast<std::uintptr_t>(hObject));
  if (p == nullptr) return 0;
  switch (p->m_kind) {
    case Kind::kPen: {
      auto* pPen = static_cast<PenObject*>(p);
      LOGPEN lp{static_cast<UINT>(pPen->m_nStyle), POINT{pPen->m_nWidth, 0}, pPen->m_crColor};
      return CopyOut(lp, cbBuffer, pBuffer);
    }
    case Kind::kBrush: {
      auto* pBrush = static_cast<BrushObject*>(p);
      LOGBRUSH lb{pBrush->m_bNull ? BS_NULL : BS_SOLID, pBrush->m_crColor, 0};
      return CopyOut(lb, cbBuffer, pBuffer);
    }
    case Kind::kFont:
      return CopyOut(static_cast<FontObject*>(p)->m_lf, cbBuffer, pBuffer);
    case Kind::kBitmap: {
      auto* pBitmap = static_cast<BitmapObject*>(p);
      Surface& s = pBitmap->m_surface;
      // Describes the pixels as stored, 32 bits each, even when the bitmap was created with 1 or
      // 24. The stride counts pixels, hence the factor 4. bmBits points at the live pixels, not a
      // copy, and is lost when the bitmap is deleted.
      BITMAP bm{0, s.m_nWidth, s.m_nHeight, s.m_nStride * 4, 1, 32,
                s.m_aPixels.empty() ? nullptr : static_cast<LPVOID>(s.m_aPixels.data())};
      return CopyOut(bm, cbBuffer, pBuffer);
    }
    default:
      return 0;
  }
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT uType) {
  DeviceContext* pDC = LookupDC(hdc);
  if (pDC == nullptr) return nullptr;
  switch (uType) {
    case OBJ_PEN:
      return HandleOf<HGDIOBJ>(pDC->m_pPen);
    case OBJ_BRUSH:
      return HandleOf<HGDIOBJ>(pDC->m_pBrush);
    case OBJ_FONT:
      return HandleOf<HGDIOBJ>(pDC->m_pFont);
    case OBJ_BITMAP:
      // Unlike the pen, brush and font, the bitmap pointer may be null, and HandleOf would
      // dereference it.
      return pDC->m_pBitmap != nullptr ? HandleOf<HGDIOBJ>(pDC->m_pBitmap) : nullptr;
    default:
      return nullptr;
  }
}

HPEN CreatePen(int nStyle, int nWidth, COLORREF crColor) {
  if (nStyle < PS_SOLID || nStyle > PS_INSIDEFRAME) return nullptr;
  auto p = MakePen(nStyle, crColor & 0x00FFFFFF);
  // Widths of zero and below become one pixel.
  p->m_nWidth = std::max(nWidth, 1);
  return reinterpret_cast<HPEN>(Register(std::move(p)));
}

HPEN CreatePenIndirect(const LOGPEN* pLogPen) {
  if (pLogPen == nullptr) return nullptr;
  // Only the x part of the width counts. A style too large for an int turns negative in the cast
  // and is refused by the range check in CreatePen.
  return CreatePen(static_cast<int>(pLogPen->lopnStyle), pLogPen->lopnWidth.x, pLogPen->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF crColor) {
  return reinterpret_cast<HBRUSH>(Register(MakeBrush(false, crColor & 0x00FFFFFF)));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* pLogBrush) {
  if (pLogBrush == nullptr) return nullptr;
  // Hands out the shared stock brush instead of a new one; deleting it later has no effect.
  if (pLogBrush->lbStyle == BS_NULL) return GetStockObject(NULL_BRUSH);
  if (pLogBrush->lbStyle != BS_SOLID) return nullptr;
  return CreateSolidBrush(pLogBrush->lbColor);
}

HBRUSH GetSysColorBrush(int nIndex) {
  // One brush per colour index, kept for the life of the process.
  static BrushObject* s_aBrushes[32] = {};
  if (nIndex < 0 || nIndex >= 32) return nullptr;
  // The colour is read once, at the first request for this index. Marking the brush as stock keeps
  // the cached pointer valid even if a caller deletes the handle.
  if (s_aBrushes[nIndex] == nullptr) s_aBrushes[nIndex] = RegisterStock(MakeBrush(false, GetSysColor(nIndex)));
  return HandleOf<HBRUSH>(s_aBrushes[nIndex]);
}

HBITMAP CreateCompatibleBitmap(HDC /*hdc*/, int nWidth, int nHeight) {
  // Has to precede the zero rule, or a size of -5 by 0 would pass as 1 by 1.
  if (nWidth < 0 || nHeight < 0) return nullptr;
  // A zero size gives a 1x1 bitmap, as on Windows.
  if (nWidth == 0 || nHeight == 0) nWidth = nHeight = 1;
  BitmapObject* p = NewBitmap(nWidth, nHeight, 0);
  return p != nullptr ? HandleOf<HBITMAP>(p) : nullptr;
}

HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* pBits) {
  if (nPlanes != 1 || (nBitCount != 1 && nBitCount != 24 && nBitCount != 32)) return nullptr;
  if (nWidth == 0 || nHeight == 0) nWidth = nHeight = 1;
  BitmapObject* p = NewBitmap(nWidth, nHeight, 0);
  if (p == nullptr) return nullptr;
  p->m_nBitsPixel = static_cast<WORD>(nBitCount);
  if (pBits != nullptr) {
    const auto* pBytes = static_cast<const BYTE*>(pBits);
    // Device-dependent rows are padded to 16 bits.
    const size_t nRowBytes = ((static_cast<size_t>(nWidth) * nBitCount + 15) / 16) * 2;
    for (int y = 0; y < nHeight; ++y) {
      const BYTE* pRow = pBytes + nRowBytes * static_cast<size_t>(y);
      std::uint32_t* pOut = p->m_surface.Row(y);
      for (int x = 0; x < nWidth; ++x) {
        if (nBitCount == 1) {
          // The leftmost pixel is the top bit of its byte: x = 10 reads byte 1 and shifts it right
          // by 5. A set bit becomes white.
          pOut[x] = ((pRow[x >> 3] >> (7 - (x & 7))) & 1) ? 0x00FFFFFFu : 0u;
        } else if (nBitCount == 24) {
          const BYTE* q = pRow + 3 * x;
          // Bytes 11 22 33 in hex become 0x00332211, so the first byte, blue, lands lowest.
          pOut[x] = static_cast<std::uint32_t>(q[0]) | (static_cast<std::uint32_t>(q[1]) << 8) |
                    (static_cast<std::uint32_t>(q[2]) << 16);
        } else {
          const BYTE* q = pRow + 4 * x;
          // The fourth byte is dropped and the top byte of the stored pixel stays zero.
          pOut[x] = static_cast<std::uint32_t>(q[0]) | (static_cast<std::uint32_t>(q[1]) << 8) |
                    (static_cast<std::uint32_t>(q[2]) << 16);
        }
      }
    }
  }
  return HandleOf<HBITMAP>(p);
}

HBITMAP CreateDIBSection(HDC /*hdc*/, const BITMAPINFO* pInfo, UINT /*nUsage*/, void** ppvBits, void* /*hSection*/,
                         DWORD /*dwOffset*/) {
  // Cleared first so that each failing return leaves the caller with a null pointer.
  if (ppvBits != nullptr) *ppvBits = nullptr;
  if (pInfo == nullptr) return nullptr;
  const BITMAPINFOHEADER& h = pInfo->bmiHeader;
  // INT32_MIN is refused because its negation does not fit in an int.
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return nullptr;
  if (h.biBitCount != 32 || (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS)) return nullptr;
  const int nHeight = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  BitmapObject* p = NewBitmap(h.biWidth, nHeight, 0);
  if (p == nullptr) return nullptr;
  p->m_bDibSection = true;
  // The caller draws straight into the surface's own buffer. The memory belongs to the bitmap, so
  // the pointer ends with DeleteObject and must not be freed.
  if (ppvBits != nullptr) *ppvBits = p->m_surface.m_aPixels.data();
  return HandleOf<HBITMAP>(p);
}
