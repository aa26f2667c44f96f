// Keys and typed text as the driver translates them; needs no display.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "platform/core/virtual_keys.h"
#include "platform/drivers/x11/x11_keys.h"
#include "platform/drivers/x11/x11_text.h"

namespace {

TEST(X11Keys, KeysymsMapToVirtualKeys) {
  struct Case {
    unsigned long m_nKeysym;
    int m_nVirtKey;
  };
  const Case aCases[] = {
      {XK_a, 'A'},           {XK_Z, 'Z'},            {XK_0, '0'},
      {XK_9, '9'},           {XK_Return, VK_RETURN}, {XK_KP_Enter, VK_RETURN},
      {XK_Escape, VK_ESCAPE}, {XK_BackSpace, VK_BACK}, {XK_ISO_Left_Tab, VK_TAB},
      {XK_Left, VK_LEFT},    {XK_KP_Up, VK_UP},      {XK_Next, VK_NEXT},
      {XK_F1, VK_F1},        {XK_F12, VK_F12},       {XK_KP_3, VK_NUMPAD0 + 3},
      {XK_KP_Add, VK_ADD},   {XK_Shift_R, VK_RSHIFT}, {XK_Control_L, VK_LCONTROL},
      {XK_Alt_L, VK_LMENU},  {XK_Delete, VK_DELETE}, {XK_semicolon, VK_OEM_1},
      {XK_apostrophe, VK_OEM_7}, {XK_grave, VK_OEM_3}, {XK_Caps_Lock, VK_CAPITAL},
      {XK_eacute, 0},        {0, 0},
  };
  for (const Case& c : aCases) EXPECT_EQ(x11::VirtualKeyFromKeysym(c.m_nKeysym), c.m_nVirtKey) << c.m_nKeysym;
  EXPECT_TRUE(x11::IsKeypadNavigation(XK_KP_Home));
  EXPECT_FALSE(x11::IsKeypadNavigation(XK_KP_7));
}

TEST(X11Text, TypedTextBecomesGbkCharacters) {
  // An emoji, which GBK lacks, is left out.
  const std::vector<UINT> aChars = x11::Utf8ToGbkChars("a中🙂，");
  EXPECT_EQ(aChars, (std::vector<UINT>{'a', 0xD6D0, 0xA3AC}));
  EXPECT_TRUE(x11::Utf8ToGbkChars("\xFF").empty());
  // "日历" both ways: the GBK side stays bytes, as it is the conversion under
  // test. Latin-1 as old title properties carry it.
  EXPECT_EQ(GbkToUtf8("\xC8\xD5\xC0\xFA"), "日历");
  EXPECT_EQ(Utf8ToGbk("日历"), "\xC8\xD5\xC0\xFA");
  EXPECT_EQ(x11::Latin1ToUtf8("caf\xE9"), "café");
  // Titles: GBK when all of it is GBK, else Latin-1, so that two titles
  // that are not GBK never read alike.
  EXPECT_EQ(x11::TitleToUtf8("\xC8\xD5\xC0\xFA"), "日历");
  EXPECT_EQ(x11::TitleToUtf8("caf\xE9"), "café");
  EXPECT_EQ(x11::TitleToUtf8("caf\xE8"), "cafè");
  EXPECT_EQ(x11::TitleToUtf8(""), "");
}

}  // namespace
