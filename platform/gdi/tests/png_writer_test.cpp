#include "platform/gdi/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <string>

namespace {

// Reads a PNG back with libpng's simplified reader, as RGB.
bool ReadBack(const char* pszPath, int& w, int& h, std::vector<png_byte>& rgb) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, pszPath)) return false;
  image.format = PNG_FORMAT_RGB;
  rgb.resize(PNG_IMAGE_SIZE(image));
  w = static_cast<int>(image.width);
  h = static_cast<int>(image.height);
  return png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
}

TEST(PngWriter, WritesTheSurfacesColoursAndFailsCleanly) {
  Surface s(3, 2, 0x00FFFFFF);
  s.Set(0, 0, 0x00FF0000);  // red
  s.Set(2, 1, 0x000000FF);  // blue
  const std::string strPath = ::testing::TempDir() + "gdi_png_writer_test.png";
  ASSERT_TRUE(WritePng(s, strPath.c_str()));
  int w = 0;
  int h = 0;
  std::vector<png_byte> rgb;
  ASSERT_TRUE(ReadBack(strPath.c_str(), w, h, rgb));
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(rgb[0], 255);
  EXPECT_EQ(rgb[1], 0);
  EXPECT_EQ(rgb[2], 0);
  EXPECT_EQ(rgb[3 * 5 + 2], 255);
  EXPECT_EQ(rgb[3 * 5 + 0], 0);
  std::remove(strPath.c_str());
  EXPECT_FALSE(WritePng(Surface(), strPath.c_str()));
  EXPECT_FALSE(WritePng(s, "/no/such/folder/x.png"));
}

TEST(PngWriter, WritesTheTopByteAsAlpha) {
  Surface s(2, 1, 0);
  s.Set(0, 0, 0x80FF0000);  // half-covering red
  s.Set(1, 0, 0x000000FF);  // transparent
  const std::string strPath = ::testing::TempDir() + "gdi_png_writer_alpha_test.png";
  for (bool bStored : {false, true}) {
    ASSERT_TRUE(WritePngWithAlpha(s, strPath.c_str(), bStored));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, strPath.c_str()));
    EXPECT_NE(image.format & PNG_FORMAT_FLAG_ALPHA, 0u);
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> rgba(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr));
    const std::vector<png_byte> expected{255, 0, 0, 128, 0, 0, 255, 0};
    EXPECT_EQ(rgba, expected) << bStored;
    std::remove(strPath.c_str());
  }
}

}  // namespace
