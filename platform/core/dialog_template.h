// Dialog templates as the programs define them in C++: the dialog's styles,
// position and size in dialog units, caption, font, and its controls in
// creation order. A control's class is a registered window class name or a
// component's class identifier "{XXXXXXXX-...}".
//
//   const DialogTemplate kMain = DialogTemplate(WS_POPUP | WS_CAPTION | DS_SETFONT, 0, 0, 287, 178)
//       .ExStyle(WS_EX_APPWINDOW)
//       .Font("\xcb\xce\xcc\xe5", 9)  // 宋体
//       .Control("BUTTON", "", 1000, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 243, 0, 14, 14);
#pragma once

#include <string>
#include <vector>

#include "platform/base/win_types.h"

struct DialogItemTemplate {
  std::string m_strClass;
  std::string m_strText;
  WORD m_nId = 0;
  DWORD m_dwStyle = 0;
  DWORD m_dwExStyle = 0;
  short m_x = 0;
  short m_y = 0;
  short m_cx = 0;
  short m_cy = 0;
  // Creation data: a component's initial state, or the lpParam of a window.
  std::vector<BYTE> m_aData;
};

struct DialogTemplate {
  DWORD m_dwStyle = 0;
  DWORD m_dwExStyle = 0;
  short m_x = 0;
  short m_y = 0;
  short m_cx = 0;
  short m_cy = 0;
  std::string m_strTitle;
  std::string m_strFont;  // used with DS_SETFONT
  WORD m_nPointSize = 0;
  std::vector<DialogItemTemplate> m_aItems;

  DialogTemplate() = default;
  DialogTemplate(DWORD dwStyle, short x, short y, short cx, short cy)
      : m_dwStyle(dwStyle), m_x(x), m_y(y), m_cx(cx), m_cy(cy) {}
  DialogTemplate& ExStyle(DWORD dwExStyle) {
    m_dwExStyle = dwExStyle;
    return *this;
  }
  DialogTemplate& Caption(const char* pszTitle) {
    m_strTitle = pszTitle != nullptr ? pszTitle : "";
    return *this;
  }
  DialogTemplate& Font(const char* pszFace, WORD nPointSize) {
    m_strFont = pszFace != nullptr ? pszFace : "";
    m_nPointSize = nPointSize;
    return *this;
  }
  DialogTemplate& Control(const char* pszClass, const char* pszText, WORD nId, DWORD dwStyle, short x, short y,
                          short cx, short cy, DWORD dwExStyle = 0, std::vector<BYTE> aData = {}) {
    DialogItemTemplate item;
    item.m_strClass = pszClass != nullptr ? pszClass : "";
    item.m_strText = pszText != nullptr ? pszText : "";
    item.m_nId = nId;
    item.m_dwStyle = dwStyle;
    item.m_dwExStyle = dwExStyle;
    item.m_x = x;
    item.m_y = y;
    item.m_cx = cx;
    item.m_cy = cy;
    item.m_aData = std::move(aData);
    m_aItems.push_back(std::move(item));
    return *this;
  }
};
