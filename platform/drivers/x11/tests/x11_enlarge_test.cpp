// Enlarging by 1 to 4: every pixel becomes an n x n block, at any width
// (the wide stores take four pixels at a time; the rest goes one by one),
// from any place in the surface, and nothing is written past the blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/drivers/x11/x11_enlarge.h"

namespace {

constexpr std::uint32_t kGuard = 0xDEADBEEF;

Surface Numbered(int w, int h) {
  Surface s;
  s.Resize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s.Set(x, y, static_cast<std::uint32_t>(y * 1000 + x + 1));
  return s;
}

TEST(EnlargeTest, EveryPixelBecomesABlockAndNothingElseIsWritten) {
  const Surface s = Numbered(23, 6);
  for (int n = 1; n <= 4; ++n) {
    for (int nLeft : {0, 1, 3}) {
      for (int nWidth = 1; nWidth + nLeft <= 23; ++nWidth) {
        SCOPED_TRACE(testing::Message() << "scale " << n << ", left " << nLeft << ", width " << nWidth);
        const RECT rc{nLeft, 2, nLeft + nWidth, 5};
        // Two guard pixels right of each row of blocks and a guard row below.
        const size_t nStride = static_cast<size_t>(nWidth) * n + 2;
        const int nRows = 3 * n;
        std::vector<std::uint32_t> a(nStride * (nRows + 1), kGuard);
        x11::EnlargeRect(s, rc, n, a.data(), nStride);
        int nWrong = 0;
        for (int y = 0; y <= nRows; ++y)
          for (size_t x = 0; x < nStride; ++x) {
            const bool bInside = y < nRows && x < static_cast<size_t>(nWidth) * n;
            const std::uint32_t want =
                bInside ? s.At(nLeft + static_cast<int>(x) / n, rc.top + y / n) : kGuard;
            if (a[static_cast<size_t>(y) * nStride + x] != want) ++nWrong;
          }
        EXPECT_EQ(nWrong, 0);
      }
    }
  }
}

}  // namespace
