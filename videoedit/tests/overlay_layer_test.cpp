#include "videoedit/overlay_layer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "videoedit/tests/media_check.h"

namespace videoedit {
namespace {

// A w x h picture of one colour; alpha per column from `alphas` (repeated).
OverlayPicture MakePicture(int w, int h, uint8_t r, uint8_t g, uint8_t b, std::vector<uint8_t> alphas) {
  OverlayPicture p;
  p.nWidth = w;
  p.nHeight = h;
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      p.rgba.insert(p.rgba.end(), {r, g, b, alphas[static_cast<size_t>(i) % alphas.size()]});
    }
  }
  ConvertOverlayPicture(&p);
  return p;
}

TEST(OverlayBlendTest, ConvertsToVideoRangeYuv) {
  const OverlayPicture white = MakePicture(1, 1, 255, 255, 255, {255});
  EXPECT_EQ(white.y[0], 235);
  EXPECT_EQ(white.u[0], 128);
  EXPECT_EQ(white.v[0], 128);
  const OverlayPicture black = MakePicture(1, 1, 0, 0, 0, {7});
  EXPECT_EQ(black.y[0], 16);
  EXPECT_EQ(black.a[0], 7);
}

TEST(OverlayBlendTest, Yuv422LumaPerPixelChromaByPairCoverageAndEdgesCut) {
  // An 8 x 4 image of Y 16, U = V = 128 (YUYV).
  const int width = 8;
  const int height = 4;
  std::vector<uint8_t> image;
  for (int i = 0; i < width * height / 2; ++i) image.insert(image.end(), {16, 128, 16, 128});
  // 3 x 2 white-ish blue picture, opaque, at (3, 1): columns 3..5.
  const OverlayPicture blue = MakePicture(3, 2, 0, 0, 255, {255});
  BlendYuv422(blue, 3, 1, image.data(), width, height);
  auto y = [&](int x, int row) { return image[static_cast<size_t>(row * width + x) * 2]; };
  auto u = [&](int x, int row) { return image[static_cast<size_t>(row * width + (x / 2) * 2) * 2 + 1]; };
  for (int row = 0; row < height; ++row) {
    for (int x = 0; x < width; ++x) {
      const bool inside = x >= 3 && x <= 5 && row >= 1 && row <= 2;
      EXPECT_EQ(y(x, row), inside ? blue.y[0] : 16) << x << "," << row;
    }
  }
  // Pair (2,3) is half covered, pair (4,5) fully: U moves half way, then all
  // the way to the picture's.
  EXPECT_EQ(u(2, 1), (128 + blue.u[0] + 1) / 2);
  EXPECT_EQ(u(4, 1), blue.u[0]);
  EXPECT_EQ(u(6, 1), 128);
  EXPECT_EQ(u(4, 0), 128);
  // Half transparent: luma half way.
  std::vector<uint8_t> grey(static_cast<size_t>(width) * height * 2, 128);
  BlendYuv422(MakePicture(2, 1, 255, 255, 255, {128}), 0, 0, grey.data(), width, height);
  EXPECT_NEAR(grey[0], (235 + 128) / 2, 1);
  // Mostly or wholly outside: only the part inside is drawn, nothing else.
  std::vector<uint8_t> before = image;
  BlendYuv422(blue, -3, 0, image.data(), width, height);
  BlendYuv422(blue, width, 0, image.data(), width, height);
  BlendYuv422(blue, 0, -2, image.data(), width, height);
  EXPECT_EQ(image, before);
  BlendYuv422(blue, -2, 3, image.data(), width, height);
  EXPECT_EQ(y(0, 3), blue.y[0]);
  EXPECT_EQ(y(1, 3), 16);
}

TEST(OverlayBlendTest, Yuv420pChromaByBlockCoverage) {
  const int width = 4;
  const int height = 4;
  std::vector<uint8_t> image(static_cast<size_t>(width) * height * 3 / 2, 128);
  for (int i = 0; i < width * height; ++i) image[static_cast<size_t>(i)] = 16;
  const OverlayPicture red = MakePicture(1, 2, 255, 0, 0, {255});
  BlendYuv420p(red, 1, 0, image.data(), width, height);
  EXPECT_EQ(image[1], red.y[0]);
  EXPECT_EQ(image[static_cast<size_t>(width) + 1], red.y[0]);
  EXPECT_EQ(image[0], 16);
  EXPECT_EQ(image[2 * static_cast<size_t>(width) + 1], 16);
  // The top-left chroma block has two of its four pixels covered.
  const uint8_t* v = image.data() + width * height + (width / 2) * (height / 2);
  EXPECT_EQ(v[0], (128 * 2 + red.v[0] * 2 + 2) / 4);
  EXPECT_EQ(v[1], 128);
}

TEST(OverlayBlendTest, RgbAndRgbaBlendStraightAlpha) {
  std::vector<uint8_t> rgb(3 * 2, 0);
  BlendRgb(MakePicture(2, 1, 200, 100, 50, {255, 0}), 0, 0, rgb.data(), 2, 1, false);
  EXPECT_EQ(rgb, (std::vector<uint8_t>{200, 100, 50, 0, 0, 0}));
  std::vector<uint8_t> rgba(4, 0);
  BlendRgb(MakePicture(1, 1, 255, 255, 255, {51}), 0, 0, rgba.data(), 1, 1, true);
  EXPECT_EQ(rgba[0], 51);
  EXPECT_EQ(rgba[3], 51);
}

// A karaoke project's thousands of pictures are decoded when their frames
// are drawn and dropped after them; a picture whose data does not decode
// when it is reached is left out and fails the export.
TEST(OverlayLayerTest, PicturesAreDecodedWhenReachedAndDroppedAfter) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "overlay_layer_test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ifstream in(videoedit_test::Fixture("overlay.png"), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 60u);
  VideoProject project;
  const int kPictures = 300;
  for (int i = 0; i < kPictures; ++i) {
    std::string data = bytes;
    // The last picture keeps its chunks whole but not its pixel data.
    if (i == kPictures - 1) {
      const size_t idat = data.find("IDAT");
      ASSERT_NE(idat, std::string::npos);
      for (size_t k = idat + 4; k < idat + 24 && k < data.size() - 12; ++k) data[k] = static_cast<char>(0xFF);
    }
    const std::string path = (dir / (std::to_string(i) + ".png")).string();
    std::ofstream(path, std::ios::binary) << data;
    project.AddOverlay(Overlay{path, 0, 0, 8, 8, i * 0.08, (i + 1) * 0.08});
  }
  mlt_profile_s profile{};
  profile.width = 64;
  profile.height = 48;
  profile.frame_rate_num = 25;
  profile.frame_rate_den = 1;
  OverlayLayer layer;
  std::string error;
  ASSERT_TRUE(layer.Load(project, &profile, 64, 48, &error)) << error;
  EXPECT_EQ(layer.DecodedCount(), 0u);
  std::vector<uint8_t> image(64 * 48 * 3 / 2, 16);
  size_t nMost = 0;
  for (int64_t position = 0; position < 2 * kPictures - 2; ++position) {
    layer.Draw(position, image.data(), mlt_image_yuv420p, 64, 48);
    nMost = std::max(nMost, layer.DecodedCount());
  }
  EXPECT_LE(nMost, 2u);
  EXPECT_FALSE(layer.Failed(&error));
  layer.Draw(2 * kPictures - 2, image.data(), mlt_image_yuv420p, 64, 48);
  EXPECT_TRUE(layer.Failed(&error));
  EXPECT_NE(error.find("cannot decode"), std::string::npos) << error;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace videoedit
