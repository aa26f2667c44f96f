/*
 * Checks the PNG writers by reading their files back with libpng, and takes one stored file apart
 * by hand with zlib. Surfaces hold 0xAARRGGBB numbers while libpng returns bytes in red, green,
 * blue, alpha order, so the tests convert between the two. Compressed and stored output must give
 * the same pixels. Each file goes to a temporary path and is removed after it has been read.
 */
#include "platform/gdi/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Reads a PNG back with libpng's simplified reader, as RGB.
bool ReadBack(const char* pszPath, int& w, int& h, std::vector<png_byte>& rgb) {
  // The simplified libpng reader needs a zeroed structure with its version set before the first
  // call.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, pszPath)) return false;
  // The output format has to be set before PNG_IMAGE_SIZE, which computes the buffer size from it.
  image.format = PNG_FORMAT_RGB;
  rgb.resize(PNG_IMAGE_SIZE(image));
  w = static_cast<int>(image.width);
  h = static_cast<int>(image.height);
  return png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
}

// Reads a PNG back as RGBA; *pFormat gets the file's own format flags.
bool ReadRgba(const std::string& path, std::vector<png_byte>& rgba, png_uint_32* pFormat = nullptr) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Copied before the next line replaces the file's own format with the one wanted for output.
  if (pFormat != nullptr) *pFormat = image.format;
  image.format = PNG_FORMAT_RGBA;
  rgba.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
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
  // Byte 2 (blue) of pixel 5, which is (2, 1) in a picture 3 wide.
  EXPECT_EQ(rgb[3 * 5 + 2], 255);
  EXPECT_EQ(rgb[3 * 5 + 0], 0);
  std::remove(strPath.c_str());
  // An empty surface and a folder that does not exist must both give false.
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
    std::vector<png_byte> rgba;
    png_uint_32 nFormat = 0;
    ASSERT_TRUE(ReadRgba(strPath, rgba, &nFormat));
    EXPECT_NE(nFormat & PNG_FORMAT_FLAG_ALPHA, 0u);
    // Colours are stored straight, not multiplied by alpha: red stays 255 at alpha 128, and the
    // fully transparent pixel keeps its blue.
    const std::vector<png_byte> expected{255, 0, 0, 128, 0, 0, 255, 0};
    EXPECT_EQ(rgba, expected) << bStored;
    std::remove(strPath.c_str());
  }
}

// Reads a big-endian number, the byte order PNG uses for lengths and CRCs. The caller must make
// sure that at + 3 lies inside b.
std::uint32_t Be32(const std::vector<unsigned char>& b, size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// A stored picture larger than one stored block (65535 bytes): every chunk's
// CRC and the zlib stream (with its Adler-32) checked by zlib itself, and
// the pixels read back as the compressed writer's are.
TEST(PngWriter, StoredPicturesSpanningSeveralBlocksAreValid) {
  // 120 rows of 1 + 4 * 150 = 601 bytes make 72120, which is more than one stored block can hold.
  Surface s(150, 120, 0);
  for (int y = 0; y < s.m_nHeight; ++y)
    for (int x = 0; x < s.m_nWidth; ++x)
      s.Set(x, y,
            (static_cast<std::uint32_t>(x * 7 + y) & 0xFF) << 24 | static_cast<std::uint32_t>(x * y * 2654435761u) >> 8);
  const std::string strStored = ::testing::TempDir() + "gdi_png_writer_stored.png";
  const std::string strPacked = ::testing::TempDir() + "gdi_png_writer_packed.png";
  ASSERT_TRUE(WritePngWithAlpha(s, strStored.c_str(), true));
  ASSERT_TRUE(WritePngWithAlpha(s, strPacked.c_str(), false));

  std::ifstream in(strStored, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(file.size(), 8u);
  std::vector<unsigned char> idat;
  std::vector<std::string> types;
  // Starts after the 8-byte signature. A chunk is a 4-byte length, a 4-byte type, n data bytes and
  // a 4-byte CRC, so the next one starts 12 + n further on.
  for (size_t at = 8; at + 12 <= file.size();) {
    const size_t n = Be32(file, at);
    ASSERT_LE(at + 12 + n, file.size());
    types.emplace_back(reinterpret_cast<const char*>(&file[at + 4]), 4);
    // The CRC covers the type and the data but not the length, hence n + 4 bytes from at + 4.
    EXPECT_EQ(Be32(file, at + 8 + n), crc32(0, &file[at + 4], static_cast<uInt>(n + 4))) << types.back();
    if (types.back() == "IDAT")
      idat.insert(idat.end(), file.begin() + static_cast<long>(at + 8), file.begin() + static_cast<long>(at + 8 + n));
    at += 12 + n;
  }
  // However many stored blocks there are, they must sit in a single IDAT chunk.
  EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  // Each row has one filter byte before its pixels.
  std::vector<unsigned char> raw(static_cast<size_t>(s.m_nHeight) * (1 + 4 * s.m_nWidth));
  uLongf nRaw = raw.size();
  // nRaw holds the buffer size going in and the number of bytes produced coming out. uncompress
  // also verifies the Adler-32 and fails on a mismatch.
  ASSERT_EQ(uncompress(raw.data(), &nRaw, idat.data(), idat.size()), Z_OK);
  EXPECT_EQ(nRaw, raw.size());
  EXPECT_GT(raw.size(), 65535u);

  std::vector<std::vector<png_byte>> pixels;
  for (const std::string& path : {strStored, strPacked}) {
    pixels.emplace_back();
    ASSERT_TRUE(ReadRgba(path, pixels.back()));
    std::remove(path.c_str());
  }
  EXPECT_EQ(pixels[0], pixels[1]);
  // The first byte of pixel (101, 37): 4 * 5651 = 22604. This compares with the surface itself, as
  // two writers with the same mistake would still agree with each other.
  const size_t i = 4 * (37 * 150 + 101);
  const std::uint32_t px = s.At(101, 37);
  EXPECT_EQ(pixels[0][i], (px >> 16) & 0xFF);
  EXPECT_EQ(pixels[0][i + 3], px >> 24);
}

// Palette pictures read back as the colours and alphas of their indices,
// compressed or stored, and a wrong call writes nothing.
TEST(PngWriter, IndexedPicturesReadBackThroughTheirPalette) {
  const std::uint32_t palette[] = {0x00000000, 0x80FF0000, 0xFF00FF00, 0xFF0000FF};
  const int w = 37;
  const int h = 5;
  std::vector<std::uint8_t> indices(static_cast<size_t>(w) * h);
  // Integer division makes the sequence 0, 1, 2, 0, 1, 3, 0 and so on, which uses all four entries
  // and does not repeat in step with the row width of 37.
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint8_t>((i * 7 / 5) % 4);
  for (int nLevel : {0, 1, 12}) {
    const std::string path = ::testing::TempDir() + "indexed_" + std::to_string(nLevel) + ".png";
    ASSERT_TRUE(WriteIndexedPng(indices.data(), w, h, palette, 4, path.c_str(), nLevel));
    std::vector<png_byte> rgba;
    png_uint_32 nFormat = 0;
    ASSERT_TRUE(ReadRgba(path, rgba, &nFormat));
    // The file must really be a palette picture, not one expanded to full colour.
    EXPECT_NE(nFormat & PNG_FORMAT_FLAG_COLORMAP, 0u);
    std::remove(path.c_str());
    for (size_t i = 0; i < indices.size(); ++i) {
      const std::uint32_t c = palette[indices[i]];
      // Packs the RGBA bytes back into the 0xAARRGGBB form of the palette.
      const std::uint32_t got = (static_cast<std::uint32_t>(rgba[4 * i + 3]) << 24) | (rgba[4 * i] << 16) |
                                (rgba[4 * i + 1] << 8) | rgba[4 * i + 2];
      // libpng hands transparent pixels back black.
      EXPECT_EQ(got, (c >> 24) == 0 ? 0u : c) << i;
    }
  }
  // A palette with no entries is refused.
  EXPECT_FALSE(WriteIndexedPng(indices.data(), w, h, palette, 0, "/tmp/never.png", 1));
  EXPECT_FALSE(WriteIndexedPng(indices.data(), w, h, palette, 4, "/no/such/folder/x.png", 1));
}

}  // namespace
