#include "host/output_geometry.h"

#include <gtest/gtest.h>

#include "reelwright/export_job.h"

namespace host {
namespace {

struct GeometryCase {
  OutputFormat format;
  Mp4Size size;
  int nFps;
  int nCode;
  int nWidth;
  int nHeight;
  int nAspectNum;
  int nAspectDen;
  int nFpsNum;
  int nFpsDen;
};

// The frames and rates each format is made for: PAL discs 25 fps, NTSC
// discs 30000/1001, both shown at 4:3; MP4 square pixels in 16:9 or 9:16.
const GeometryCase kCases[] = {
    {OutputFormat::kVcd, Mp4Size::k720p, 25, 0, 352, 288, 4, 3, 25, 1},
    {OutputFormat::kSvcd, Mp4Size::k720p, 25, 2, 480, 576, 4, 3, 25, 1},
    {OutputFormat::kDvd, Mp4Size::k720p, 25, 1, 720, 576, 4, 3, 25, 1},
    {OutputFormat::kVcdNtsc, Mp4Size::k720p, 25, 10, 352, 240, 4, 3, 30000, 1001},
    {OutputFormat::kSvcdNtsc, Mp4Size::k720p, 25, 11, 480, 480, 4, 3, 30000, 1001},
    {OutputFormat::kDvdNtsc, Mp4Size::k720p, 25, 12, 720, 480, 4, 3, 30000, 1001},
    {OutputFormat::kMp4, Mp4Size::k720p, 25, 20, 1280, 720, 16, 9, 25, 1},
    {OutputFormat::kMp4, Mp4Size::k720p, 30, 21, 1280, 720, 16, 9, 30, 1},
    {OutputFormat::kMp4, Mp4Size::k1080p, 25, 22, 1920, 1080, 16, 9, 25, 1},
    {OutputFormat::kMp4, Mp4Size::k1080p, 30, 23, 1920, 1080, 16, 9, 30, 1},
    {OutputFormat::kMp4, Mp4Size::kVertical, 25, 24, 1080, 1920, 9, 16, 25, 1},
    {OutputFormat::kMp4, Mp4Size::kVertical, 30, 25, 1080, 1920, 9, 16, 30, 1},
};

TEST(OutputGeometryTest, FramesShapesRatesAndCodes) {
  for (const GeometryCase& c : kCases) {
    SCOPED_TRACE(c.nCode);
    const OutputGeometry g = GeometryFor(c.format, c.size, c.nFps);
    EXPECT_EQ(g.nJobFormatCode, c.nCode);
    EXPECT_EQ(g.nFrameWidth, c.nWidth);
    EXPECT_EQ(g.nFrameHeight, c.nHeight);
    EXPECT_EQ(g.nDisplayAspectNum, c.nAspectNum);
    EXPECT_EQ(g.nDisplayAspectDen, c.nAspectDen);
    // Pixel shape times the frame's pixel shape is the shape on the screen.
    EXPECT_NEAR(g.dPixelAspect * c.nWidth / c.nHeight, static_cast<double>(c.nAspectNum) / c.nAspectDen, 1e-9);
    EXPECT_EQ(g.nFpsNum, c.nFpsNum);
    EXPECT_EQ(g.nFpsDen, c.nFpsDen);
  }
}

// The lyric row: the old formats' rows at the very bottom as they always
// were; the new ones end at 90 % of the height, with text in proportion to
// the frame (the shorter side) that fits its row.
TEST(OutputGeometryTest, LyricRows) {
  const OutputGeometry dvd = GeometryFor(OutputFormat::kDvd);
  EXPECT_EQ(dvd.nLyricRowTop, 526);
  EXPECT_EQ(dvd.nLyricRowTop + dvd.nLyricRowHeight, 576);
  EXPECT_EQ(GeometryFor(OutputFormat::kVcd).nLyricRowTop, 258);
  EXPECT_EQ(GeometryFor(OutputFormat::kSvcd).nLyricRowTop, 538);
  double dTextShare = 0.0;
  for (const GeometryCase& c : kCases) {
    if (c.nCode < 10) continue;
    SCOPED_TRACE(c.nCode);
    const OutputGeometry g = GeometryFor(c.format, c.size, c.nFps);
    EXPECT_EQ(g.nLyricRowTop + g.nLyricRowHeight, c.nHeight * 9 / 10);
    EXPECT_GT(g.nLyricRowHeight, g.nTextHeight);
    EXPECT_LT(g.nLyricRowHeight, g.nTextHeight * 3 / 2);
    const double share = static_cast<double>(g.nTextHeight) / std::min(c.nWidth, c.nHeight);
    if (dTextShare == 0.0) dTextShare = share;
    EXPECT_NEAR(share, dTextShare, 0.004);
  }
  // HD text is 50 rows high, as a DVD's 40 of 576 would be at 720.
  EXPECT_EQ(GeometryFor(OutputFormat::kMp4, Mp4Size::k720p, 25).nTextHeight, 50);
  EXPECT_EQ(GeometryFor(OutputFormat::kMp4, Mp4Size::kVertical, 30).nTextHeight, 75);
}

// What the host draws for is what Reelwright shows: the same frame, rate
// and lyric row for every code.
TEST(OutputGeometryTest, ReelwrightAgrees) {
  for (const GeometryCase& c : kCases) {
    SCOPED_TRACE(c.nCode);
    const OutputGeometry g = GeometryFor(c.format, c.size, c.nFps);
    const JobOutput o = JobFileOutput(g.nJobFormatCode);
    EXPECT_EQ(o.size.cx, g.nFrameWidth);
    EXPECT_EQ(o.size.cy, g.nFrameHeight);
    EXPECT_EQ(o.nLyricRow, g.nLyricRowTop);
    EXPECT_NEAR(o.fFrameRate, static_cast<double>(g.nFpsNum) / g.nFpsDen, 0.001);
  }
}

TEST(OutputGeometryTest, AManifestsFormatSizeAndFps) {
  Manifest m;
  m.format = OutputFormat::kMp4;
  m.mp4Size = Mp4Size::k1080p;
  m.nFps = 30;
  EXPECT_EQ(GeometryFor(m).nJobFormatCode, 23);
  m.format = OutputFormat::kDvdNtsc;  // size and fps count for MP4 only
  EXPECT_EQ(GeometryFor(m).nJobFormatCode, 12);
  EXPECT_EQ(GeometryFor(m).nFrameWidth, 720);
}

}  // namespace
}  // namespace host
