/*
 * Checks the drawing wrappers on small in-memory bitmaps whose pixels are compared as text
 * pictures. It also pins down handle ownership: a wrapper that created or attached a handle
 * deletes it, while a temporary one made by FromHandle or SelectObject only refers to it. Tests
 * put the old objects back before their own are destroyed, because a selected object cannot be
 * deleted.
 */
#include "platform/afx/afx_gdi.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/testing/gbk_text.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 128, 0);

// A memory DC with a white bitmap of its own.
struct MemoryCanvas {
  CDC dc;
  CBitmap bitmap;
  CBitmap* pOldBitmap = nullptr;
  int m_nWidth;
  int m_nHeight;

  // The bitmap has to be selected before the fill, since a new memory DC has no surface of this
  // size to draw on.
  MemoryCanvas(int w, int h) : m_nWidth(w), m_nHeight(h) {
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateCompatibleBitmap(&dc, w, h);
    pOldBitmap = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
  }
  // Members are destroyed in reverse order, the bitmap before the DC, so the bitmap must be
  // deselected here or it would still be in use when deleted.
  ~MemoryCanvas() { dc.SelectObject(pOldBitmap); }

  // Turns each pixel into one letter and each row into one line; a colour outside the four known
  // ones becomes '?', so a stray shade fails the comparison.
  std::string Art() {
    std::string s;
    for (int y = 0; y < m_nHeight; ++y) {
      for (int x = 0; x < m_nWidth; ++x) {
        const COLORREF c = dc.GetPixel(x, y);
        s += c == kRed ? 'r' : c == kGreen ? 'g' : c == RGB(0, 0, 0) ? '#' : c == RGB(255, 255, 255) ? '.' : '?';
      }
      s += '\n';
    }
    return s;
  }
};

TEST(CDC, Draw3dRectPutsTheTopLeftColourOnTopAndLeftAndTheOtherOnBottomAndRight) {
  MemoryCanvas c(6, 5);
  // Right and bottom are exclusive: the frame covers columns 1 to 5 and rows 0 to 3. The top right
  // and bottom left corners take the second colour.
  const RECT rc{1, 0, 6, 4};
  c.dc.Draw3dRect(&rc, kRed, kGreen);
  EXPECT_EQ(c.Art(), ".rrrrg\n"
                     ".r...g\n"
                     ".r...g\n"
                     ".ggggg\n"
                     "......\n");
}

TEST(CDC, FillSolidRectLeavesTheBackgroundColourSet) {
  MemoryCanvas c(3, 2);
  c.dc.FillSolidRect(1, 0, 2, 1, kGreen);
  EXPECT_EQ(c.dc.GetBkColor(), kGreen);
  EXPECT_EQ(c.Art(), ".gg\n...\n");
}

TEST(CDC, SelectObjectGivesBackThePreviousObjectAsAWrapper) {
  MemoryCanvas c(4, 4);
  CPen pen(PS_SOLID, 1, kRed);
  CBrush brush(kGreen);
  CPen* pOldPen = c.dc.SelectObject(&pen);
  ASSERT_NE(pOldPen, nullptr);
  // A new DC starts out with the stock black pen, which no CPen here owns, so the result is a
  // temporary wrapper.
  EXPECT_EQ(pOldPen->GetSafeHandle(), GetStockObject(BLACK_PEN));
  CBrush* pOldBrush = c.dc.SelectObject(&brush);
  // The pen draws the outer ring and the brush fills the 2 x 2 pixels inside.
  c.dc.Rectangle(0, 0, 4, 4);
  EXPECT_EQ(c.Art(), "rrrr\nrggr\nrggr\nrrrr\n");
  // Selecting the new object again hands back the object itself.
  EXPECT_EQ(c.dc.SelectObject(pOldPen), &pen);
  EXPECT_EQ(c.dc.SelectObject(pOldBrush), &brush);
  EXPECT_EQ(c.dc.GetCurrentPen()->GetSafeHandle(), GetStockObject(BLACK_PEN));
  CGdiObject::DeleteTempMap();
}

TEST(CDC, ASelectedObjectSurvivesDeleteObjectUntilDeselected) {
  MemoryCanvas c(2, 2);
  CBrush brush(kRed);
  CBrush* pOld = c.dc.SelectObject(&brush);
  // The refused delete must leave the wrapper its handle, or the second attempt after deselecting
  // would have nothing to delete.
  EXPECT_FALSE(brush.DeleteObject());
  EXPECT_NE(brush.GetSafeHandle(), nullptr);
  c.dc.SelectObject(pOld);
  EXPECT_TRUE(brush.DeleteObject());
  EXPECT_EQ(brush.GetSafeHandle(), nullptr);
  CGdiObject::DeleteTempMap();
}

TEST(CDC, FromHandleFindsTheOwnerOrMakesATemporaryOfTheRightClass) {
  CBrush brush(kRed);
  EXPECT_EQ(CGdiObject::FromHandle(brush.GetSafeHandle()), &brush);
  // Made through the plain API, so no wrapper owns it and FromHandle has to choose the class from
  // the handle's type.
  HPEN hPen = CreatePen(PS_SOLID, 1, kGreen);
  CGdiObject* pTemp = CGdiObject::FromHandle(hPen);
  ASSERT_NE(pTemp, nullptr);
  EXPECT_NE(dynamic_cast<CPen*>(pTemp), nullptr);
  EXPECT_EQ(CGdiObject::FromHandle(hPen), pTemp);
  CGdiObject::DeleteTempMap();
  // The temporary never owned the handle, and stays while the handle lives.
  EXPECT_EQ(GetObjectType(hPen), OBJ_PEN);
  EXPECT_EQ(CGdiObject::FromHandle(hPen), pTemp);
  EXPECT_TRUE(DeleteObject(hPen));
  CGdiObject::DeleteTempMap();
  EXPECT_EQ(CGdiObject::FromHandle(nullptr), nullptr);

  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  EXPECT_EQ(CDC::FromHandle(dc.GetSafeHdc()), &dc);
  HDC hdc = CreateCompatibleDC(nullptr);
  CDC* pTempDC = CDC::FromHandle(hdc);
  EXPECT_EQ(pTempDC->m_hDC, hdc);
  CDC::DeleteTempMap();
  EXPECT_EQ(CDC::FromHandle(hdc), pTempDC);
  EXPECT_TRUE(DeleteDC(hdc)) << "a temporary DC wrapper leaves its DC alone";
  CDC::DeleteTempMap();
}

TEST(CDC, DestructorsDeleteOwnedHandles) {
  // The raw handles are copied out because the wrappers are gone after the block; GetObjectType
  // gives 0 for a handle that no longer exists.
  HGDIOBJ hBrush = nullptr;
  HDC hdc = nullptr;
  {
    CBrush brush(kRed);
    hBrush = brush.GetSafeHandle();
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    hdc = dc.GetSafeHdc();
  }
  EXPECT_EQ(GetObjectType(hBrush), 0u);
  EXPECT_EQ(GetObjectType(hdc), 0u);
  // Detached handles stay alive.
  CDC dc;
  dc.Attach(CreateCompatibleDC(nullptr));
  // Detach hands ownership to the caller, who must then delete the DC.
  HDC hKept = dc.Detach();
  EXPECT_EQ(dc.GetSafeHdc(), nullptr);
  EXPECT_TRUE(DeleteDC(hKept));
}

TEST(CDC, TextThroughCStringAndMeasures) {
  MemoryCanvas c(40, 20);
  CFont font;
  ASSERT_TRUE(font.CreateFont(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, Gbk(u8"宋体").c_str()));
  CFont* pOld = c.dc.SelectObject(&font);
  const CString str(Gbk(u8"年1").c_str());
  // At height 16 the Chinese character is 16 pixels wide and the digit 8, together 24.
  EXPECT_EQ(c.dc.GetTextExtent(str).cx, 24);
  c.dc.SetBkColor(kGreen);
  EXPECT_TRUE(c.dc.TextOut(2, 2, str));
  EXPECT_EQ(c.dc.GetPixel(2, 2) == kGreen || c.dc.GetPixel(2, 2) == RGB(0, 0, 0), true);
  // Text at (2, 2) covers x from 2 to 25 and y from 2 to 17, so column 26 is the first one left
  // white and (25, 17) is the last background pixel.
  EXPECT_EQ(c.dc.GetPixel(26, 2), RGB(255, 255, 255));
  EXPECT_EQ(c.dc.GetPixel(25, 17), kGreen);
  c.dc.SelectObject(pOld);
  EXPECT_FALSE(c.dc.IsPrinting());
  CGdiObject::DeleteTempMap();
}

TEST(CDC, BitBltAndDrawStateWithBitmapObjects) {
  MemoryCanvas src(2, 2);
  src.dc.SetPixel(0, 0, RGB(0, 0, 0));
  MemoryCanvas dst(4, 3);
  dst.dc.FillSolidRect(0, 0, 4, 3, kRed);
  // MERGEPAINT ORs the inverted source into the target: black inverts to white and wins, while
  // white inverts to zero and leaves red.
  EXPECT_TRUE(dst.dc.BitBlt(1, 1, 2, 2, &src.dc, 0, 0, MERGEPAINT));
  EXPECT_EQ(dst.Art(), "rrrr\nr.rr\nrrrr\n");  // only the black source pixel turns white
  BITMAP bm{};
  EXPECT_TRUE(src.bitmap.GetBitmap(&bm));
  EXPECT_EQ(bm.bmWidth, 2);
  // DrawState takes the bitmap whatever DC it is selected into.
  EXPECT_TRUE(dst.dc.DrawState(POINT{2, 0}, SIZE{0, 0}, &src.bitmap, DSS_NORMAL));
  EXPECT_EQ(dst.Art(), "rr#.\nr...\nrrrr\n");
}

}  // namespace
