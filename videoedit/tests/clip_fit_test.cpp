// How photos of other shapes meet the frame: stretched (the default),
// contained with black or blurred bars, or covering it. The fixtures are a
// white circle of diameter 200 on red, in a 400 x 800 portrait and a
// 1440 x 400 panorama; a circle measured in the exported frame (as shown,
// pixel shape included) tells whether the photo kept its shape.
#include <string>

#include "videoedit/tests/editor_fixture.h"

namespace videoedit_test {
namespace {

using ClipFitTest = EditorTest;

bool IsWhite(const Picture& p, int x, int y) { return p.At(x, y, 1) > 150 && p.At(x, y, 0) > 150; }
bool IsRed(const Picture& p, int x, int y) { return p.At(x, y, 0) > 150 && p.At(x, y, 1) < 90; }
bool IsBlack(const Picture& p, int x, int y) { return p.Luma(x, y) < 30; }

// The white run through (x, y) along a row or a column.
int WhiteRun(const Picture& p, int x, int y, bool row) {
  int n = 0;
  for (int i = row ? 0 : x, j = row ? y : 0; row ? i < p.nWidth : j < p.nHeight; row ? ++i : ++j) n += IsWhite(p, i, j);
  return n;
}

struct FitCase {
  const char* photo;
  LONG fit;
  SHORT width;  // the frame
  SHORT height;
  LONG format;
  double pixelShape;  // width : height of one pixel as shown
  // Expected circle as shown, in frame pixels: width and height.
  double circleWidth;
  double circleHeight;
  // A point in the bars (-1: no bars), and one on the photo's red.
  int barX;
  int barY;
  int redX;
  int redY;
};

// Contained portrait on 1280 x 720: 360 x 720 in the middle (x 460..820),
// the circle 180 across; the bars are checked 8 pixels off both edges
// (the blurred ones near the top and bottom, away from the blurred circle).
// Contained panorama: 1280 x 356 (y 182..538),
// circle 178. Covering: portrait scaled 3.2 (circle 640), panorama 1.8
// (circle 360), no bars. Stretched: the portrait's circle 640 x 180, the
// panorama's 178 x 360. On an
// SVCD frame (480 x 576 shown at 4:3, pixels 1.6 wide) the contained
// portrait is 180 pixels wide and its circle 144 rows high, 90 pixels wide.
const FitCase kCases[] = {
    {"portrait.png", VE_FIT_STRETCH, 1280, 720, VE_FORMAT_MP4, 1.0, 640, 180, -1, -1, 30, 30},
    {"portrait.png", VE_FIT_CONTAIN, 1280, 720, VE_FORMAT_MP4, 1.0, 180, 180, 452, 360, 480, 30},
    {"portrait.png", VE_FIT_CONTAIN_BLUR, 1280, 720, VE_FORMAT_MP4, 1.0, 180, 180, 452, 20, 480, 30},
    {"portrait.png", VE_FIT_COVER, 1280, 720, VE_FORMAT_MP4, 1.0, 640, 640, -1, -1, 30, 30},
    {"panorama.png", VE_FIT_STRETCH, 1280, 720, VE_FORMAT_MP4, 1.0, 178, 360, -1, -1, 30, 30},
    {"panorama.png", VE_FIT_CONTAIN, 1280, 720, VE_FORMAT_MP4, 1.0, 178, 178, 640, 100, 30, 360},
    {"panorama.png", VE_FIT_CONTAIN_BLUR, 1280, 720, VE_FORMAT_MP4, 1.0, 178, 178, 640, 100, 30, 360},
    {"panorama.png", VE_FIT_COVER, 1280, 720, VE_FORMAT_MP4, 1.0, 360, 360, -1, -1, 30, 30},
    {"portrait.png", VE_FIT_CONTAIN, 480, 576, VE_FORMAT_SVCD, 1.6, 144, 144, 60, 288, 240, 20},
};

TEST_F(ClipFitTest, PhotosKeepTheirShapeAsTheFitAsks) {
  SkipWhenSanitized();
  TempDir dir;
  int n = 0;
  for (const FitCase& c : kCases) {
    SCOPED_TRACE(std::string(c.photo) + " fit " + std::to_string(c.fit) + " on " + std::to_string(c.width) + "x" +
                 std::to_string(c.height));
    PutFrame(c.format, c.width, c.height);
    ASSERT_TRUE(Put(DISPID_VE_ClipFit, VariantFromI4(c.fit)));
    ASSERT_TRUE(AddVideo(Fixture(c.photo), 0.0, 0.2));
    const std::string out = dir.File("fit" + std::to_string(n++));
    ASSERT_TRUE(ExportAndWait(out));
    ASSERT_EQ(Editor().ExportStatus(), VE_EXPORT_SUCCEEDED) << Editor().LastExportError();
    const Picture p = ExtractFrame(out, 2);
    ASSERT_TRUE(p.Valid());
    const int cx = c.width / 2;
    const int cy = c.height / 2;
    EXPECT_TRUE(IsWhite(p, cx, cy));
    EXPECT_NEAR(WhiteRun(p, cx, cy, true) * c.pixelShape, c.circleWidth, 6.0);
    EXPECT_NEAR(WhiteRun(p, cx, cy, false), c.circleHeight, 6.0);
    EXPECT_TRUE(IsRed(p, c.redX, c.redY));
    if (c.barX < 0) {
      // No bars: the photo reaches every corner.
      for (int x : {2, c.width - 3}) {
        for (int y : {2, c.height - 3}) EXPECT_TRUE(IsRed(p, x, y)) << x << "," << y;
      }
    } else if (c.fit == VE_FIT_CONTAIN) {
      EXPECT_TRUE(IsBlack(p, c.barX, c.barY));
      EXPECT_TRUE(IsBlack(p, c.width - 1 - c.barX, c.height - 1 - c.barY));
    } else {
      // Blurred bars: the photo's red, darkened, not black.
      for (int k : {0, 1}) {
        const int x = k == 0 ? c.barX : c.width - 1 - c.barX;
        const int y = k == 0 ? c.barY : c.height - 1 - c.barY;
        EXPECT_FALSE(IsBlack(p, x, y)) << x << "," << y;
        EXPECT_GT(p.At(x, y, 0), 2 * p.At(x, y, 1) + 20) << x << "," << y;
        EXPECT_LT(p.Luma(x, y), p.Luma(c.redX, c.redY) - 15) << x << "," << y;
      }
    }
  }
}

// The fit belongs to each clip as it is added; putting another one later
// changes only the clips that follow.
TEST_F(ClipFitTest, TheFitIsKeptPerClip) {
  TempDir dir;
  PutFrame(VE_FORMAT_MP4, 640, 360);
  ASSERT_TRUE(Put(DISPID_VE_ClipFit, VariantFromI4(VE_FIT_CONTAIN)));
  ASSERT_TRUE(AddVideo(Fixture("portrait.png"), 0.0, 0.2));
  ASSERT_TRUE(Put(DISPID_VE_ClipFit, VariantFromI4(VE_FIT_STRETCH)));
  ASSERT_TRUE(AddVideo(Fixture("portrait.png"), 0.2, 0.4));
  EXPECT_FALSE(Put(DISPID_VE_ClipFit, VariantFromI4(4)));
  EXPECT_FALSE(Put(DISPID_VE_ClipFit, VariantFromI4(-1)));
  const std::string out = dir.File("two.mp4");
  ASSERT_TRUE(ExportAndWait(out));
  ASSERT_EQ(Editor().ExportStatus(), VE_EXPORT_SUCCEEDED) << Editor().LastExportError();
  std::map<int, Picture> frames = ExtractFrames(out, {2, 7});
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_TRUE(IsBlack(frames[2], 20, 180));
  EXPECT_TRUE(IsRed(frames[7], 20, 180));
}

}  // namespace
}  // namespace videoedit_test
