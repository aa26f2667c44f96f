// The program's resource table: bitmaps and icons embedded from files at
// build time (cmake/Resources.cmake writes a source that registers them),
// string tables and dialog templates registered from the program's own C++
// sources. Resources are found by number (MAKEINTRESOURCEA) or by name.
//
//   static const StringResources kStrings({{101, "&About Reelwright..."}});
//   static const DialogResource kMain(102, DialogTemplate(...).Control(...));
#pragma once

#include <cstddef>
#include <initializer_list>
#include <utility>

#include "platform/base/win_types.h"
#include "platform/core/dialog_template.h"

enum class ResourceKind { kBitmap, kIcon };

// Registration (static initialisers of the program). The bytes must live as
// long as the program (they are the embedded arrays).
bool RegisterBinaryResource(ResourceKind kind, UINT nId, const unsigned char* pData, size_t nSize);
bool RegisterStringResource(UINT nId, const char* pszGbk);
bool RegisterDialogResource(UINT nId, const DialogTemplate& dialog);
bool RegisterNamedDialogResource(const char* pszName, const DialogTemplate& dialog);

struct StringResources {
  StringResources(std::initializer_list<std::pair<UINT, const char*>> strings) {
    for (const auto& [nId, psz] : strings) RegisterStringResource(nId, psz);
  }
};
struct DialogResource {
  DialogResource(UINT nId, const DialogTemplate& dialog) { RegisterDialogResource(nId, dialog); }
};

// Lookups; null when there is no such resource.
const DialogTemplate* FindDialogResource(LPCSTR pszName);
bool FindBinaryResource(ResourceKind kind, LPCSTR pszName, const unsigned char** ppData, size_t* pnSize);

HINSTANCE GetModuleHandleA(LPCSTR pszModuleName);

// Copies string nId (GBK) into the buffer, NUL-terminated and cut to fit;
// returns the bytes copied without the NUL, 0 when there is no such string.
int LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR pszBuffer, int nBufferMax);
// An icon resource (ICO or BMP bytes), made once and shared: callers do not
// destroy it. With a null instance, IDI_APPLICATION and the other standard
// icons give the platform's generic icon.
HICON LoadIconA(HINSTANCE hInstance, LPCSTR pszName);
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
#define IDI_HAND MAKEINTRESOURCEA(32513)
#define IDI_QUESTION MAKEINTRESOURCEA(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEA(32515)
#define IDI_ASTERISK MAKEINTRESOURCEA(32516)
#define IDI_WINLOGO MAKEINTRESOURCEA(32517)
// LoadBitmapA (declared with the GDI) decodes bitmap resources.

// An icon from the bytes of an ICO file (the entry nearest 32 x 32, most
// colours first) or of a BMP file (opaque); null when they are neither.
HICON CreateIconFromFileBytes(const unsigned char* pData, size_t nSize);
