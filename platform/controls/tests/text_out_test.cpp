// Every call that hands text out into a caller's buffer cuts it the same
// way: by bytes, with a NUL, even inside a double-byte character.
#include <functional>
#include <string>
#include <thread>

#include "platform/controls/tests/control_test_util.h"
#include "platform/core/text_copy.h"

namespace controltest {
namespace {

// "A" and 宋体 in GBK: a cut after two bytes keeps the lead byte of 宋.
constexpr const char* kText = "A\xcb\xce\xcc\xe5";

struct Cut {
  size_t m_nSize;
  int m_nResult;
  std::string m_strBuffer;  // what the buffer holds up to its NUL
};
constexpr size_t kNoWrite = 0;
const Cut kCuts[] = {
    {kNoWrite, 0, "untouched"}, {1, 0, ""}, {2, 1, "A"}, {3, 2, "A\xcb"}, {4, 3, "A\xcb\xce"}, {64, 5, kText},
};

TEST(CopyTextToBuffer, CutsByBytes) {
  for (const Cut& cut : kCuts) {
    char sz[64] = "untouched";
    EXPECT_EQ(core::CopyTextToBuffer(kText, sz, cut.m_nSize), static_cast<size_t>(cut.m_nResult)) << cut.m_nSize;
    EXPECT_EQ(std::string(sz), cut.m_strBuffer) << cut.m_nSize;
  }
  EXPECT_EQ(core::CopyTextToBuffer(kText, nullptr, 8), 0u);
}

class TextOutTest : public ControlTest {};

TEST_F(TextOutTest, EveryGetterCutsTheSameWay) {
  SetWindowTextA(m_hHost, kText);
  HWND hEdit = Make(WC_EDITA, kText, WS_BORDER, RECT{4, 4, 100, 24}, 101);
  HWND hButton = Make(WC_BUTTONA, kText, BS_PUSHBUTTON, RECT{4, 30, 100, 50}, 102);
  HWND hCombo = Make(WC_COMBOBOXA, "", CBS_DROPDOWNLIST, RECT{4, 60, 100, 160}, 103);
  SendMessageA(hCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kText));
  SendMessageA(hCombo, CB_SETCURSEL, 0, 0);
  HMENU hMenu = CreatePopupMenu();
  AppendMenuA(hMenu, MF_STRING, 7, kText);
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = kText;
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND hNamed = CreateWindowExA(0, kText, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hNamed, nullptr);

  using Getter = std::function<int(char*, int)>;
  const std::pair<const char*, Getter> kGetters[] = {
      {"window", [&](char* p, int n) { return GetWindowTextA(m_hHost, p, n); }},
      {"edit", [&](char* p, int n) { return GetWindowTextA(hEdit, p, n); }},
      {"button", [&](char* p, int n) { return GetWindowTextA(hButton, p, n); }},
      {"combo box", [&](char* p, int n) { return GetWindowTextA(hCombo, p, n); }},
      {"class name", [&](char* p, int n) { return GetClassNameA(hNamed, p, n); }},
      {"menu item", [&](char* p, int n) { return GetMenuStringA(hMenu, 7, p, n, MF_BYCOMMAND); }},
      {"other thread",
       [&](char* p, int n) {
         int r = -1;
         std::thread([&] { r = GetWindowTextA(m_hHost, p, n); }).join();
         return r;
       }},
  };
  for (const auto& [pszName, get] : kGetters) {
    for (const Cut& cut : kCuts) {
      if (cut.m_nSize == kNoWrite) continue;  // GetMenuStringA answers the length there
      char sz[64] = "untouched";
      EXPECT_EQ(get(sz, static_cast<int>(cut.m_nSize)), cut.m_nResult) << pszName << " " << cut.m_nSize;
      EXPECT_EQ(std::string(sz), cut.m_strBuffer) << pszName << " " << cut.m_nSize;
    }
  }
  // CB_GETLBTEXT takes no size: the caller's buffer holds the whole item.
  char sz[64] = "untouched";
  EXPECT_EQ(SendMessageA(hCombo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(sz)), 5);
  EXPECT_STREQ(sz, kText);
  DestroyWindow(hNamed);
  DestroyMenu(hMenu);
}

}  // namespace
}  // namespace controltest
