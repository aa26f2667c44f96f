/*
 * Holds a process-wide table of bitmaps, icons, strings and dialog templates, filled by the
 * Register functions and read by id or name. Binary data is kept by pointer, while strings and
 * dialogs are copied. An icon passes through several steps: LoadIconA finds its bytes,
 * CreateIconFromFileBytes picks an image, IconFromIcoEntry decodes it, and IconFromBitmaps adds a
 * mask and builds the handle, which LoadIconA then caches. One mutex guards the table; it isn't
 * recursive, so it must be free when one of these functions calls another that locks.
 */
#include "platform/core/resources.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/text_copy.h"
#include "platform/gdi/gdi.h"

namespace {

// Points at the registered bytes without owning them; they must stay in place as long as they can
// be looked up.
struct Blob {
  const unsigned char* m_pData = nullptr;
  size_t m_nSize = 0;
};

struct Table {
  std::mutex m_mutex;
  std::map<std::pair<int, UINT>, Blob> m_binaries;
  std::map<UINT, std::string> m_strings;
  // Registering an id again destroys the former template, and with it the use of a pointer
  // FindDialogResource gave out.
  std::map<UINT, std::unique_ptr<DialogTemplate>> m_dialogs;
  std::map<std::string, std::unique_ptr<DialogTemplate>> m_namedDialogs;
  std::map<UINT, HICON> m_icons;
};
Table& TheTable() {
  static Table* s_p = new Table;
  return *s_p;
}

// Reading byte by byte works at any alignment and on any host byte order.
std::uint32_t Le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Le16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
void Put32(std::vector<unsigned char>* p, size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) (*p)[at + static_cast<size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
}

// Takes over hColor and deletes it once the icon is made, so the caller must not use it again. An
// empty aTransparent means fully opaque.
HICON IconFromBitmaps(HBITMAP hColor, const std::vector<bool>& aTransparent, int w, int h) {
  // The mask is white where the background shows; the colour is black there.
  std::vector<std::uint32_t> aMask(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  HDC hdc = CreateCompatibleDC(nullptr);
  HGDIOBJ hOld = SelectObject(hdc, hColor);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
      if (!aTransparent.empty() && aTransparent[i]) {
        aMask[i] = 0x00FFFFFF;
        SetPixelV(hdc, x, y, 0);
      }
    }
  }
  // The bitmap has to leave the DC before the icon is built from it and it is deleted.
  SelectObject(hdc, hOld);
  DeleteDC(hdc);
  HBITMAP hMask = CreateBitmap(w, h, 1, 32, aMask.data());
  ICONINFO info{TRUE, static_cast<DWORD>(w / 2), static_cast<DWORD>(h / 2), hMask, hColor};
  HICON hIcon = CreateIconIndirect(&info);
  DeleteObject(hMask);
  DeleteObject(hColor);
  return hIcon;
}

// One image of an ICO file: a DIB whose height counts the XOR rows and the
// AND-mask rows. It is rewritten as a BMP file for the GDI's reader.
HICON IconFromIcoEntry(const unsigned char* pDib, size_t nSize) {
  if (nSize < 40) return nullptr;
  const std::uint32_t nHeader = Le32(pDib);
  if (nHeader < 40 || nHeader > nSize) return nullptr;
  const std::int32_t w = static_cast<std::int32_t>(Le32(pDib + 4));
  const std::int32_t h2 = static_cast<std::int32_t>(Le32(pDib + 8));
  const std::uint16_t nBits = Le16(pDib + 14);
  const std::uint32_t nCompression = Le32(pDib + 16);
  std::uint32_t nColors = Le32(pDib + 32);
  if (w <= 0 || w > 256 || h2 <= 0 || h2 > 512 || (h2 % 2) != 0 || nCompression != 0) return nullptr;
  // An icon 32 pixels high stores 64, which is why an odd value is refused above.
  const std::int32_t h = h2 / 2;
  if (nBits != 1 && nBits != 4 && nBits != 8 && nBits != 24 && nBits != 32) return nullptr;
  // Zero stands for the full palette, such as 16 colours at 4 bits.
  if (nColors == 0 && nBits <= 8) nColors = 1u << nBits;
  if (nBits > 8) nColors = 0;
  const size_t nPalette = static_cast<size_t>(nColors) * 4;
  // Rows are padded to 4 bytes: at a width of 20, 24-bit colour takes (480 + 31) / 32 * 4 = 60
  // bytes and the mask (20 + 31) / 32 * 4 = 4.
  const size_t nXorStride = ((static_cast<size_t>(w) * nBits + 31) / 32) * 4;
  const size_t nAndStride = ((static_cast<size_t>(w) + 31) / 32) * 4;
  const size_t nXor = nXorStride * static_cast<size_t>(h);
  const size_t nAnd = nAndStride * static_cast<size_t>(h);
  if (nHeader + nPalette + nXor > nSize) return nullptr;
  const bool bHasAnd = nHeader + nPalette + nXor + nAnd <= nSize;

  // The 14 bytes in front are the BMP file header; the mask rows are not copied.
  std::vector<unsigned char> bmp(14 + nHeader + nPalette + nXor);
  bmp[0] = 'B';
  bmp[1] = 'M';
  Put32(&bmp, 2, static_cast<std::uint32_t>(bmp.size()));
  Put32(&bmp, 10, static_cast<std::uint32_t>(14 + nHeader + nPalette));
  std::memcpy(bmp.data() + 14, pDib, nHeader + nPalette + nXor);
  // The copied header still counts the mask rows, so its height is replaced to match the copied
  // pixels.
  Put32(&bmp, 14 + 8, static_cast<std::uint32_t>(h));
  HBITMAP hColor = CreateBitmapFromBmpBytes(bmp.data(), bmp.size());
  if (hColor == nullptr) return nullptr;

  std::vector<bool> aTransparent(static_cast<size_t>(w) * static_cast<size_t>(h), false);
  const unsigned char* pXor = pDib + nHeader + nPalette;
  const unsigned char* pAnd = pXor + nXor;
  bool bAlpha = false;
  if (nBits == 32) {
    // If every alpha byte is 0 the image is taken to carry no alpha, and the mask decides;
    // otherwise all of it would vanish.
    for (size_t i = 0; i < nXor / 4 && !bAlpha; ++i) bAlpha = pXor[i * 4 + 3] != 0;
  }
  for (std::int32_t y = 0; y < h; ++y) {
    const std::int32_t row = h - 1 - y;  // bottom-up
    for (std::int32_t x = 0; x < w; ++x) {
      bool bClear = false;
      if (bAlpha) {
        // There is no partial transparency here: alpha 127 is clear, 128 opaque.
        bClear = pXor[static_cast<size_t>(row) * nXorStride + static_cast<size_t>(x) * 4 + 3] < 128;
      } else if (bHasAnd) {
        // The leftmost pixel is the highest bit: x = 10 is bit 5 of byte 1.
        bClear = ((pAnd[static_cast<size_t>(row) * nAndStride + static_cast<size_t>(x / 8)] >> (7 - x % 8)) & 1) != 0;
      }
      aTransparent[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = bClear;
    }
  }
  return IconFromBitmaps(hColor, aTransparent, w, h);
}

// The generic icon: a framed window shape.
HICON GenericIcon() {
  // Built once and handed to each caller, so no caller may destroy it.
  static HICON s_hIcon = [] {
    std::vector<std::uint32_t> px(32 * 32, 0x00C0C0C0);
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        std::uint32_t& p = px[static_cast<size_t>(y * 32 + x)];
        if (x < 2 || x > 29 || y < 2 || y > 29) p = 0x00000080;
        else if (y < 8) p = 0x000000A0;
        else p = 0x00FFFFFF;
      }
    }
    HBITMAP hColor = CreateBitmap(32, 32, 1, 32, px.data());
    return IconFromBitmaps(hColor, {}, 32, 32);
  }();
  return s_hIcon;
}

}  // namespace

bool RegisterBinaryResource(ResourceKind kind, UINT nId, const unsigned char* pData, size_t nSize) {
  if (pData == nullptr || nSize == 0) return false;
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.m_mutex);
  // The kind is part of the key, so a bitmap and an icon may share an id; a second registration
  // replaces the first.
  t.m_binaries[{static_cast<int>(kind), nId}] = Blob{pData, nSize};
  return true;
}

bool RegisterStringResource(UINT nId, const char* pszGbk) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.m_mutex);
  t.m_strings[nId] = pszGbk != nullptr ? pszGbk : "";
  return true;
}

bool RegisterDialogResource(UINT nId, const DialogTemplate& dialog) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.m_mutex);
  t.m_dialogs[nId] = std::make_unique<DialogTemplate>(dialog);
  return true;
}

bool RegisterNamedDialogResource(const char* pszName, const DialogTemplate& dialog) {
  if (pszName == nullptr) return false;
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.m_mutex);
  t.m_namedDialogs[pszName] = std::make_unique<DialogTemplate>(dialog);
  return true;
}

const DialogTemplate* FindDialogResource(LPCSTR pszName) {
  if (pszName == nullptr) return nullptr;
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.m_mutex);
  // A numeric id travels as the pointer value, which must not be read as text; the test tells the
  // two apart.
  if (IS_INTRESOURCE(pszName)) {
    auto it = t.m_dialogs.find(static_cast<UINT>(reinterpret_cast<std::uintptr_t>(pszName)));
    return it == t.m_dialogs.end() ? nullptr : it->second.get();
  }
  auto it = t.m_namedDialogs.find(pszName);
  return it == t.m_namedDialogs.end() ? nullptr : it->second.get();
}

bool FindBinaryResource(ResourceKind kind, LPCSTR pszName, const unsigned char** ppData, size_t* pnSize) {
  if (pszName == nullptr || !IS_INTRESOURCE(pszName)) return false;
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.m_mutex);
  auto it = t.m_binaries.find({static_cast<int>(kind), static_cast<UINT>(reinterpret_cast<std::uintptr_t>(pszName))});
  if (it == t.m_binaries.end()) return false;
  if (ppData != nullptr) *ppData = it->second.m_pData;
  if (pnSize != nullptr) *pnSize = it->second.m_nSize;
  return true;
}

HINSTANCE GetModuleHandleA(LPCSTR) {
  // One module per process; its handle only needs to be non-null and stable.
  static char s_module;
  return reinterpret_cast<HINSTANCE>(&s_module);
}

int LoadStringA(HINSTANCE, UINT uID, LPSTR pszBuffer, int nBufferMax) {
  if (pszBuffer == nullptr || nBufferMax <= 0) return 0;
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.m_mutex);
  auto it = t.m_strings.find(uID);
  if (it == t.m_strings.end()) {
    // A caller ignoring the 0 still finds an empty string.
    pszBuffer[0] = '\0';
    return 0;
  }
  return static_cast<int>(core::CopyTextToBuffer(it->second, pszBuffer, static_cast<size_t>(nBufferMax)));
}

HBITMAP LoadBitmapA(HINSTANCE, LPCSTR pszName) {
  const unsigned char* pData = nullptr;
  size_t nSize = 0;
  if (!FindBinaryResource(ResourceKind::kBitmap, pszName, &pData, &nSize)) return nullptr;
  // Makes a new bitmap on each call, unlike LoadIconA, which shares its handles.
  return CreateBitmapFromBmpBytes(pData, nSize);
}

HICON CreateIconFromFileBytes(const unsigned char* pData, size_t nSize) {
  if (pData == nullptr || nSize < 6) return nullptr;
  // A plain BMP is accepted as well and becomes an opaque icon.
  if (pData[0] == 'B' && pData[1] == 'M') {
    HBITMAP hColor = CreateBitmapFromBmpBytes(pData, nSize);
    if (hColor == nullptr) return nullptr;
    BITMAP bm{};
    GetObjectA(hColor, sizeof(bm), &bm);
    return IconFromBitmaps(hColor, {}, bm.bmWidth, bm.bmHeight);
  }
  if (Le16(pData) != 0 || Le16(pData + 2) != 1) return nullptr;
  const size_t nCount = Le16(pData + 4);
  if (nCount == 0 || 6 + nCount * 16 > nSize) return nullptr;
  // Prefer 32 x 32, then the larger size below, then more colours.
  size_t nBest = nCount;
  int nBestScore = -1;
  for (size_t i = 0; i < nCount; ++i) {
    const unsigned char* e = pData + 6 + i * 16;
    // The width is a single byte, in which 0 stands for 256.
    const int w = e[0] == 0 ? 256 : e[0];
    const int nBits = Le16(e + 6);
    const std::uint32_t nBytes = Le32(e + 8);
    const std::uint32_t nOffset = Le32(e + 12);
    // Subtracting avoids the 32-bit overflow that nOffset + nBytes could have.
    if (nOffset >= nSize || nBytes > nSize - nOffset) continue;
    if (nBytes >= 8 && std::memcmp(pData + nOffset, "\x89PNG", 4) == 0) continue;  // PNG entries are not read
    // At 8 bits 32 pixels score 100008; at 32 bits 16 pixels score 16032 and 48 pixels 984, so a
    // smaller image beats a larger one. On a tie the first entry stays.
    const int nScore = (w == 32 ? 100000 : w < 32 ? w * 1000 : 1000 - w) + nBits;
    if (nScore > nBestScore) {
      nBestScore = nScore;
      nBest = i;
    }
  }
  if (nBest == nCount) return nullptr;
  const unsigned char* e = pData + 6 + nBest * 16;
  return IconFromIcoEntry(pData + Le32(e + 12), Le32(e + 8));
}

HICON LoadIconA(HINSTANCE hInstance, LPCSTR pszName) {
  if (pszName == nullptr || !IS_INTRESOURCE(pszName)) return nullptr;
  const UINT nId = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(pszName));
  Table& t = TheTable();
  {
    std::lock_guard<std::mutex> lock(t.m_mutex);
    auto it = t.m_icons.find(nId);
    if (it != t.m_icons.end()) return it->second;
  }
  // The lock is released by now because FindBinaryResource takes the same mutex.
  const unsigned char* pData = nullptr;
  size_t nSize = 0;
  HICON hIcon = nullptr;
  if (FindBinaryResource(ResourceKind::kIcon, pszName, &pData, &nSize)) {
    hIcon = CreateIconFromFileBytes(pData, nSize);
  } else if (hInstance == nullptr && nId >= 32512 && nId <= 32517) {
    // Reached just when no icon is registered under the id; the shared icon stays out of the
    // cache.
    return GenericIcon();
  }
  if (hIcon == nullptr) return nullptr;
  std::lock_guard<std::mutex> lock(t.m_mutex);
  // Another thread may have loaded the same icon meanwhile. The first one entered stays and the
  // duplicate is destroyed, so all callers share one handle, which belongs to the table.
  auto [it, bNew] = t.m_icons.emplace(nId, hIcon);
  if (!bNew) DestroyIcon(hIcon);
  return it->second;
}
