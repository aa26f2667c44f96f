/*
 * Checks that strings, bitmaps, icons and dialog templates are found by number through the Win32
 * loading calls. The string table and the dialog are objects at namespace scope, so they exist
 * before the first test body runs. Each kind is tried with a known number and with an unknown one,
 * which must give zero, false or null. The icon test also paints through a window, and the last
 * test feeds malformed bytes to the icon parser.
 */
#include "platform/core/resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/afx/cstring.h"
#include "platform/core/tests/test_windows.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/gbk_text.h"

namespace coretest {
namespace {

// Must stay above kStrings: objects in one file are initialised from top to bottom, and the table
// takes a pointer into this text.
const std::string kAbout = Gbk(u8"关于");
const StringResources kStrings({{101, "&About Reelwright..."}, {102, kAbout.c_str()}});
// The control's class is one the fixture registers, so a real dialog can be created from this
// template only after SetUp has run.
const DialogResource kDialog(100,
                             DialogTemplate(WS_POPUP | DS_SETFONT, 0, 0, 235, 55)
                                 .Caption("About")
                                 .Font(Gbk(u8"宋体").c_str(), 9)
                                 .Control("TestWnd", "Reelwright Version", 65, WS_CHILD | WS_VISIBLE, 65, 15, 76, 8));

class ResourcesTest : public WindowTest {};

TEST_F(ResourcesTest, StringsLoadAndCutToTheBuffer) {
  char sz[64];
  // The result counts characters without the terminator.
  EXPECT_EQ(LoadStringA(nullptr, 101, sz, sizeof(sz)), 20);
  EXPECT_STREQ(sz, "&About Reelwright...");
  // Seven bytes hold six characters and the terminator, so the text ends after "&About".
  EXPECT_EQ(LoadStringA(nullptr, 101, sz, 7), 6);
  EXPECT_STREQ(sz, "&About");
  // A missing string also empties the buffer, which still held "&About".
  EXPECT_EQ(LoadStringA(nullptr, 999, sz, sizeof(sz)), 0);
  EXPECT_STREQ(sz, "");
  CString str;
  EXPECT_TRUE(str.LoadString(102));
  EXPECT_STREQ(str, kAbout.c_str());
  EXPECT_FALSE(str.LoadString(998));
}

TEST_F(ResourcesTest, BitmapsComeFromTheEmbeddedFiles) {
  HBITMAP hbm = LoadBitmapA(nullptr, MAKEINTRESOURCEA(301));
  ASSERT_NE(hbm, nullptr);
  BITMAP bm{};
  ASSERT_NE(GetObjectA(hbm, sizeof(bm), &bm), 0);
  EXPECT_EQ(bm.bmWidth, 3);
  EXPECT_EQ(bm.bmHeight, 2);
  HDC hdc = CreateCompatibleDC(nullptr);
  HGDIOBJ hOld = SelectObject(hdc, hbm);
  EXPECT_EQ(GetPixel(hdc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(hdc, 2, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(hdc, 2, 1), RGB(128, 128, 128));
  // The bitmap has to leave the device context before it can be deleted.
  SelectObject(hdc, hOld);
  DeleteDC(hdc);
  DeleteObject(hbm);
  EXPECT_EQ(LoadBitmapA(nullptr, MAKEINTRESOURCEA(302)), nullptr);
  EXPECT_EQ(LoadBitmapA(nullptr, "named"), nullptr);
}

TEST_F(ResourcesTest, IconsKeepTheirMaskAndAreShared) {
  HICON hIcon = LoadIconA(nullptr, MAKEINTRESOURCEA(128));
  ASSERT_NE(hIcon, nullptr);
  // Loading again yields the same handle, so no caller owns it and the test does not destroy it.
  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(128)), hIcon);
  EXPECT_NE(LoadIconA(nullptr, MAKEINTRESOURCEA(129)), nullptr);  // from a BMP
  EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), nullptr);
  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(130)), nullptr);
  // Drawn on green at the system icon size (32): the left half is red, the
  // right half shows the green.
  HWND h = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{0, 0, 40, 40}, nullptr, 0,
                      [&](HWND hWnd, UINT uMsg, WPARAM, LPARAM) -> std::optional<LRESULT> {
                        if (uMsg != WM_PAINT) return std::nullopt;
                        PAINTSTRUCT ps;
                        HDC hdc = BeginPaint(hWnd, &ps);
                        HBRUSH hbr = CreateSolidBrush(RGB(0, 255, 0));
                        RECT rc{0, 0, 40, 40};
                        FillRect(hdc, &rc, hbr);
                        DeleteObject(hbr);
                        DrawIcon(hdc, 4, 4, hIcon);
                        EndPaint(hWnd, &ps);
                        return 0;
                      });
  headless::RunUntilIdle();
  EXPECT_EQ(headless::WindowPixel(h, 5, 5), RGB(255, 0, 0));
  // The icon starts at x = 4 and is 32 wide, so red covers 4 to 19 and the masked half begins at
  // 20.
  EXPECT_EQ(headless::WindowPixel(h, 4 + 15, 10), RGB(255, 0, 0));
  EXPECT_EQ(headless::WindowPixel(h, 4 + 16, 10), RGB(0, 255, 0));
}

TEST_F(ResourcesTest, DialogsByNumber) {
  const DialogTemplate* p = FindDialogResource(MAKEINTRESOURCEA(100));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->m_cx, 235);
  ASSERT_EQ(p->m_aItems.size(), 1u);
  EXPECT_EQ(p->m_aItems[0].m_strText, "Reelwright Version");
  EXPECT_EQ(FindDialogResource(MAKEINTRESOURCEA(101)), nullptr);
  HWND hDlg = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(100), nullptr, nullptr, 0);
  ASSERT_NE(hDlg, nullptr);
  char sz[32];
  GetDlgItemTextA(hDlg, 65, sz, sizeof(sz));
  EXPECT_STREQ(sz, "Reelwright Version");
  DestroyWindow(hDlg);
}

TEST_F(ResourcesTest, BadIconBytesGiveNoIcon) {
  const unsigned char kShort[] = {0, 0, 1, 0, 1, 0};
  EXPECT_EQ(CreateIconFromFileBytes(kShort, sizeof(kShort)), nullptr);
  // An entry pointing past the end.
  unsigned char bad[6 + 16] = {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 24, 0, 0xFF, 0xFF, 0, 0, 22, 0, 0, 0};
  EXPECT_EQ(CreateIconFromFileBytes(bad, sizeof(bad)), nullptr);
  // The length claims 100 bytes, so the null pointer has to be refused before anything is read.
  EXPECT_EQ(CreateIconFromFileBytes(nullptr, 100), nullptr);
}

}  // namespace
}  // namespace coretest
