/*
 * Runs tables of inputs and expected results through the conversions between screen pixels and
 * program pixels, and through the functions that pick the scale factor from text. A row holds the
 * factor, the input and the expected output, and a mismatch is reported with the values that
 * identify it, so a new case usually needs only a new row. The geometry tests also convert back,
 * which ties ToProgram, CoverInProgram and ToScreen to one another. The last test changes the
 * process environment and puts it back before it ends.
 */
#include "platform/drivers/x11/x11_scale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct PointCase {
  int m_nScale;
  POINT m_ptScreen;
  POINT m_ptProgram;
};

// A window at program (10, 20) of 30 x 15: its first and last screen pixels
// map to its first and last program pixels, the pixel past it to the
// outside.
TEST(ScaleTest, ScreenPointsMapToTheProgramPixelShownThere) {
  // Division has to round towards minus infinity, not towards zero as C++ integer division does.
  // At factor 2, screen x -1 belongs to program pixel -1 and -3 to -2; truncation would give 0 and
  // -1, so pixel 0 would be twice as wide as its neighbours.
  const PointCase aCases[] = {
      {1, {10, 20}, {10, 20}}, {1, {39, 34}, {39, 34}}, {1, {40, 35}, {40, 35}}, {1, {-1, -1}, {-1, -1}},
      {2, {20, 40}, {10, 20}}, {2, {21, 41}, {10, 20}}, {2, {79, 69}, {39, 34}}, {2, {80, 70}, {40, 35}},
      {2, {19, 39}, {9, 19}},  {2, {-1, -2}, {-1, -1}}, {2, {-3, 0}, {-2, 0}},   {2, {0, 1}, {0, 0}},
      {3, {30, 60}, {10, 20}}, {3, {32, 62}, {10, 20}}, {3, {119, 104}, {39, 34}}, {3, {120, 105}, {40, 35}},
      {3, {29, 59}, {9, 19}},  {3, {-1, -3}, {-1, -1}}, {3, {-4, 2}, {-2, 0}},
  };
  for (const PointCase& c : aCases) {
    const x11::Scale scale(c.m_nScale);
    const POINT pt = scale.ToProgram(c.m_ptScreen);
    EXPECT_EQ(pt.x, c.m_ptProgram.x) << "scale " << c.m_nScale << " x " << c.m_ptScreen.x;
    EXPECT_EQ(pt.y, c.m_ptProgram.y) << "scale " << c.m_nScale << " y " << c.m_ptScreen.y;
    // The program pixel's block on the screen holds the point.
    const POINT ptBack = scale.ToScreen(pt);
    // The block is half open: its first screen pixel is included and the one a factor further on
    // is not. At factor 3, screen x -4 gives program -2, whose block starts at -6, and -6 <= -4 <
    // -3 holds.
    EXPECT_LE(ptBack.x, c.m_ptScreen.x);
    EXPECT_GT(ptBack.x + c.m_nScale, c.m_ptScreen.x);
    EXPECT_LE(ptBack.y, c.m_ptScreen.y);
    EXPECT_GT(ptBack.y + c.m_nScale, c.m_ptScreen.y);
  }
}

struct RectCase {
  int m_nScale;
  RECT m_rcScreen;
  RECT m_rcCover;  // the program pixels that show in m_rcScreen
};

TEST(ScaleTest, ScreenRectanglesGrowToWholeProgramPixels) {
  // Left and top round down while right and bottom round up. At factor 2, {21, 41, 23, 42} gives
  // 10 and 20 for the near edges, then 11.5 becomes 12 and 42 / 2 is exactly 21.
  const RectCase aCases[] = {
      {1, {3, 4, 9, 11}, {3, 4, 9, 11}},
      {2, {20, 40, 80, 70}, {10, 20, 40, 35}},   // exactly a window
      {2, {21, 41, 23, 42}, {10, 20, 12, 21}},   // odd edges take the whole pixel
      {2, {0, 0, 1, 1}, {0, 0, 1, 1}},
      {2, {-3, -2, 1, 0}, {-2, -1, 1, 0}},       // off the top left of the screen
      {3, {30, 60, 120, 105}, {10, 20, 40, 35}},
      {3, {31, 61, 32, 62}, {10, 20, 11, 21}},
      {3, {29, 59, 31, 61}, {9, 19, 11, 21}},
      {3, {5, 5, 5, 9}, {1, 1, 2, 3}},           // empty stays empty across
  };
  for (const RectCase& c : aCases) {
    const RECT rc = x11::Scale(c.m_nScale).CoverInProgram(c.m_rcScreen);
    EXPECT_EQ(rc.left, c.m_rcCover.left) << "scale " << c.m_nScale;
    EXPECT_EQ(rc.top, c.m_rcCover.top) << "scale " << c.m_nScale;
    EXPECT_EQ(rc.right, c.m_rcCover.right) << "scale " << c.m_nScale;
    EXPECT_EQ(rc.bottom, c.m_rcCover.bottom) << "scale " << c.m_nScale;
  }
}

TEST(ScaleTest, ProgramRectanglesGrowByTheFactorAndComeBackWhole) {
  const RECT aRects[] = {{0, 0, 500, 300}, {10, 20, 40, 35}, {-7, -3, 1, 2}, {1919, 1079, 1920, 1080}};
  // Edges multiplied by n divide by n without remainder, so the outward rounding must add nothing
  // on the way back. At n = 3 the left edge -7 becomes -21 and returns as -7.
  for (int n = 1; n <= x11::kMaxScale; ++n) {
    const x11::Scale scale(n);
    for (const RECT& rc : aRects) {
      const RECT rcScreen = scale.ToScreen(rc);
      EXPECT_EQ(rcScreen.left, rc.left * n);
      EXPECT_EQ(rcScreen.bottom, rc.bottom * n);
      const RECT rcBack = scale.CoverInProgram(rcScreen);
      EXPECT_EQ(rcBack.left, rc.left);
      EXPECT_EQ(rcBack.top, rc.top);
      EXPECT_EQ(rcBack.right, rc.right);
      EXPECT_EQ(rcBack.bottom, rc.bottom);
    }
  }
}

TEST(ScaleTest, OnlyOneToFourAreFactors) {
  // 0 means the text was refused. The whole string must be one digit from 1 to 4: "12" and "2 "
  // fail, so reading a valid prefix is not enough.
  const std::pair<const char*, int> aCases[] = {
      {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"0", 0},    {"5", 0}, {"", 0},   {"2.0", 0},
      {" 2", 0}, {"2 ", 0}, {"-2", 0}, {"12", 0}, {"two", 0}, {"x", 0}, {nullptr, 0},
  };
  for (const auto& [psz, n] : aCases) EXPECT_EQ(x11::ParseScale(psz), n) << (psz != nullptr ? psz : "(null)");
}

TEST(ScaleTest, DotsPerInchGiveTheFactorRoundedDown) {
  // 96 dots per inch count as factor 1, so 191.9 / 96 is just under 2 and gives 1. Positive values
  // are held to the range 1 to 4: 72 is raised to 1 and 9600, which would be 100, drops to 4. Text
  // that is not wholly a positive, finite number gives 0.
  const std::pair<const char*, int> aCases[] = {
      {"96", 1},  {"144", 1},  {"191.9", 1}, {"192", 2}, {"288", 3}, {"384", 4}, {"72", 1},
      {"1", 1},   {"9600", 4}, {"0", 0},     {"-192", 0}, {"", 0},   {"abc", 0}, {"192dpi", 0},
      {"nan", 0}, {"inf", 0},  {nullptr, 0},
  };
  for (const auto& [psz, n] : aCases) EXPECT_EQ(x11::ScaleForDpi(psz), n) << (psz != nullptr ? psz : "(null)");
}

TEST(ScaleTest, ResourcesGiveTheFactorThroughXftDpi) {
  // The value found goes through the same steps as a plain dpi text, so 288 gives 3. A missing
  // entry or an unreadable value gives 0, which stays distinct from the real factor 1 that 96
  // yields.
  const std::pair<const char*, int> aCases[] = {
      {"Xft.dpi:\t192\n", 2},
      {"Xft.antialias:\t1\nXft.dpi:\t288\nXft.hinting:\t1\n", 3},
      {"Xft.dpi: 96\n", 1},
      {"*dpi:\t192\n", 2},           // a loose binding matches too
      {"Xft.dpi:\thigh\n", 0},
      {"Xcursor.size:\t48\n", 0},
      {"", 0},
      {nullptr, 0},
  };
  for (const auto& [psz, n] : aCases) EXPECT_EQ(x11::ScaleForResources(psz), n) << (psz != nullptr ? psz : "(null)");
}

// The variable wins; a bad one counts as unset. Without a display there
// are no resources to ask.
TEST(ScaleTest, VariableChoosesTheFactor) {
  const char* pszOld = std::getenv("PLATFORM_SCALE");
  // The text is copied because setenv and unsetenv may invalidate what getenv returned; afterwards
  // pszOld is only compared with null.
  const std::string strOld = pszOld != nullptr ? pszOld : "";
  setenv("PLATFORM_SCALE", "3", 1);
  EXPECT_EQ(x11::ChooseScale(nullptr), 3);
  setenv("PLATFORM_SCALE", "7", 1);
  EXPECT_EQ(x11::ChooseScale(nullptr), 1);
  unsetenv("PLATFORM_SCALE");
  EXPECT_EQ(x11::ChooseScale(nullptr), 1);
  // A variable that was unset at the start is already unset here. The checks above are EXPECT, not
  // ASSERT, so a failure still reaches this line.
  if (pszOld != nullptr) setenv("PLATFORM_SCALE", strOld.c_str(), 1);
}

}  // namespace
