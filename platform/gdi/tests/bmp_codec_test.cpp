/*
 * Checks the BMP encoder and decoder in memory, then loading through LoadImageA from real files.
 * Generated pictures go through EncodeBmp and DecodeBmp and must come back pixel for pixel, while
 * hand-written byte arrays pin the layout independently of the encoder. The failure tests damage
 * one good file in a single place at a time and expect both a false result and an empty surface.
 * The loading tests write their bytes to a temporary file that is removed when its TempFile goes
 * out of scope.
 */
#include "platform/gdi/bmp_codec.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

namespace {

// A picture using exactly nColors colours, 13 x 5 so that rows need padding
// at every depth.
Surface TestPicture(int nColors) {
  // At 24 bits a row of 13 pixels takes 39 bytes and is stored as 40; at 8 bits 13 become 16.
  Surface s(13, 5, 0);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 13; ++x) {
      // The sum is at most 12 * 7 + 4 * 3 = 96, so the remainder changes nothing for larger colour
      // counts. Blue is 255 - k, which makes every k a different colour, and the top byte stays 0.
      const int k = (x * 7 + y * 3) % nColors;
      s.Set(x, y, static_cast<std::uint32_t>((k * 37) & 0xFF) << 16 | static_cast<std::uint32_t>((k * 91) & 0xFF) << 8 |
                      static_cast<std::uint32_t>(255 - k));
    }
  }
  return s;
}

// The sizes are compared first so that the loops never read outside b. A failed ASSERT leaves only
// this helper; the calling test goes on.
void ExpectSamePixels(const Surface& a, const Surface& b) {
  ASSERT_EQ(a.m_nWidth, b.m_nWidth);
  ASSERT_EQ(a.m_nHeight, b.m_nHeight);
  for (int y = 0; y < a.m_nHeight; ++y) {
    for (int x = 0; x < a.m_nWidth; ++x) ASSERT_EQ(a.At(x, y), b.At(x, y)) << x << "," << y;
  }
}

TEST(Bmp, RoundTripsEveryDepthBottomUpAndTopDown) {
  const struct {
    int nBits;
    int nColors;
  } cases[] = {{1, 2}, {4, 16}, {8, 200}, {24, 1000}, {32, 1000}};
  // Each picture is stored in both row orders and must decode to the same top-down surface, so the
  // decoder has to honour the order the header gives.
  for (const auto& c : cases) {
    const Surface pic = TestPicture(c.nColors);
    for (bool bTopDown : {false, true}) {
      SCOPED_TRACE(std::to_string(c.nBits) + (bTopDown ? " top-down" : " bottom-up"));
      const std::vector<std::uint8_t> file = EncodeBmp(pic, c.nBits, bTopDown);
      ASSERT_FALSE(file.empty());
      Surface back;
      ASSERT_TRUE(DecodeBmp(file.data(), file.size(), back));
      ExpectSamePixels(pic, back);
    }
  }
  // Too many colours for the depth.
  EXPECT_TRUE(EncodeBmp(TestPicture(17), 4).empty());
}

// A hand-made 2 x 2 24-bit file: rows are stored bottom-up, blue-green-red,
// each padded to 4 bytes.
std::vector<std::uint8_t> TwoByTwo() {
  // The sizes agree with each other: two 3-byte pixels make 6 bytes, padded to 8; two rows make
  // 16; the pixels start at 14 + 40 = 54 and the file ends at 70. BadFilesFailCleanly patches this
  // array by offset, so its layout must stay as it is.
  return {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
          40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,
          16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
          0, 0, 255, 0, 255, 0, 0, 0,        // bottom row: red, green
          255, 0, 0, 255, 255, 255, 0, 0};  // top row: blue, white
}

TEST(Bmp, ReadsAKnownFileTheRightWayUp) {
  const std::vector<std::uint8_t> file = TwoByTwo();
  Surface s;
  ASSERT_TRUE(DecodeBmp(file.data(), file.size(), s));
  EXPECT_EQ(s.At(0, 0), 0x000000FFu);  // blue
  EXPECT_EQ(s.At(1, 0), 0x00FFFFFFu);
  EXPECT_EQ(s.At(0, 1), 0x00FF0000u);  // red
  EXPECT_EQ(s.At(1, 1), 0x0000FF00u);
  // The same without the file header, as resources hold it.
  Surface packed;
  // Skipping the 14-byte file header also drops the pixel offset, so the decoder must find the
  // pixels from the info header alone.
  ASSERT_TRUE(DecodeBmp(file.data() + 14, file.size() - 14, packed));
  ExpectSamePixels(s, packed);
}

TEST(Bmp, SixteenBitAndBitFields) {
  // 1 x 1, 16 bits: 5-6-5 masks given after the 40-byte header.
  std::vector<std::uint8_t> v = {40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 16, 0, 3, 0, 0, 0,
                                 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0,
                                 0,  0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0,  // masks
                                 0x1F, 0xF8, 0, 0};                                // red + blue, padded
  Surface s;
  ASSERT_TRUE(DecodeBmp(v.data(), v.size(), s));
  // The pixel is 0xF81F, little-endian: the top five bits (red) and the low five (blue) are full
  // and green is 0. A full 5-bit channel must widen to 0xFF, not to 0xF8.
  EXPECT_EQ(s.At(0, 0), 0x00FF00FFu);
  // The default 16-bit layout is 5-5-5.
  v[16] = 0;  // BI_RGB
  // Removes the 12 mask bytes, which moves the pixel from offset 52 to 40.
  v.erase(v.begin() + 40, v.begin() + 52);
  v[40] = 0xE0;  // green = 0x3E0 -> all green bits
  v[41] = 0x03;
  ASSERT_TRUE(DecodeBmp(v.data(), v.size(), s));
  EXPECT_EQ(s.At(0, 0), 0x0000FF00u);
}

TEST(Bmp, BadFilesFailCleanly) {
  const std::vector<std::uint8_t> good = TwoByTwo();
  // One way of spoiling the good file. A negative nValue with nBytes 0 cuts the file to nOffset
  // bytes; otherwise nBytes bytes at nOffset are overwritten, so a negative width can still be
  // patched in.
  struct BadCase {
    const char* pszName;
    size_t nOffset;  // byte to patch (or size to cut to when nValue < 0)
    long nValue;
    int nBytes;
  };
  const BadCase cases[] = {
      {"truncated pixels", good.size() - 1, -1, 0},
      {"truncated header", 30, -1, 0},
      {"only the magic", 2, -1, 0},
      {"pixel offset beyond the file", 10, 5000, 4},
      {"pixel offset inside the file header", 10, 3, 4},
      {"huge width", 18, 100000, 4},
      {"huge but allowed sides, no data", 18, 16384, 4},
      {"zero width", 18, 0, 4},
      {"negative width", 18, -2, 4},
      {"zero height", 22, 0, 4},
      {"most negative height", 22, INT32_MIN, 4},
      {"two planes", 26, 2, 2},
      {"seven bits", 28, 7, 2},
      {"run-length compression", 30, 1, 4},
      {"unknown header size", 14, 41, 4},
  };
  for (const BadCase& c : cases) {
    std::vector<std::uint8_t> v = good;
    if (c.nValue < 0 && c.nBytes == 0) {
      v.resize(c.nOffset);
    } else {
      // Writes the value low byte first, as BMP fields are stored: 5000 is 0x1388 and becomes 88
      // 13 00 00.
      for (int i = 0; i < c.nBytes; ++i) v[c.nOffset + i] = static_cast<std::uint8_t>(c.nValue >> (8 * i));
    }
    Surface s;
    EXPECT_FALSE(DecodeBmp(v.data(), v.size(), s)) << c.pszName;
    // A refused file must leave the output surface empty, so no half-decoded picture gets out.
    EXPECT_TRUE(s.IsEmpty()) << c.pszName;
    EXPECT_EQ(CreateBitmapFromBmpBytes(v.data(), v.size()), nullptr) << c.pszName;
  }
  Surface s;
  EXPECT_FALSE(DecodeBmp(nullptr, 0, s));
  EXPECT_FALSE(DecodeBmp(good.data(), 0, s));
  // Width and height each allowed, their product not.
  std::vector<std::uint8_t> v = good;
  // The low two bytes of width (offset 18) and height (offset 22) become 00 40, that is 0x4000 =
  // 16384 each, or 268,435,456 pixels together.
  v[18] = 0;
  v[19] = 0x40;  // 16384
  v[22] = 0;
  v[23] = 0x40;
  EXPECT_FALSE(DecodeBmp(v.data(), v.size(), s));
}

TEST(Bmp, PackedDibWithAPaletteLargerThanItsBytesFails) {
  // 8 bits, 1 x 1, claims 256 colours but stops after the header.
  std::vector<std::uint8_t> v = {40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 8, 0, 0, 0, 0, 0,
                                 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
  // The colour count sits at offset 32 and reads 00 01 00 00 = 256. Such a palette needs 1024
  // bytes after a header that already ends the buffer.
  Surface s;
  EXPECT_FALSE(DecodeBmp(v.data(), v.size(), s));
}

// Puts bytes into a uniquely named file for as long as the object lives. path() points into the
// object, so the TempFile must outlast every use of it.
class TempFile {
 public:
  explicit TempFile(const std::vector<std::uint8_t>& data) {
    // mkstemp replaces the XXXXXX in place, so this must be a writable array and the name is
    // copied only after the call.
    char szName[] = "/tmp/gdi_bmp_XXXXXX";
    const int fd = mkstemp(szName);
    m_strPath = szName;
    if (fd >= 0) {
      // EXPECT, because the ASSERT macros return from the function and cannot be used in a
      // constructor.
      EXPECT_EQ(write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
      close(fd);
    }
  }
  ~TempFile() { std::remove(m_strPath.c_str()); }
  const char* path() const { return m_strPath.c_str(); }

 private:
  std::string m_strPath;
};

TEST(LoadImage, LoadsABmpFileAsADibSection) {
  const Surface pic = TestPicture(16);
  TempFile file(EncodeBmp(pic, 4));
  auto hBitmap = static_cast<HBITMAP>(
      LoadImageA(nullptr, file.path(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  ASSERT_NE(hBitmap, nullptr);
  BITMAP bm{};
  ASSERT_TRUE(GetObjectA(hBitmap, sizeof(bm), &bm));
  EXPECT_EQ(bm.bmWidth, 13);
  EXPECT_EQ(bm.bmHeight, 5);
  ASSERT_NE(bm.bmBits, nullptr);
  // Index 14 is 1 * 13 + 1, pixel (1, 1): the section's rows run top-down, with 32 bits a pixel
  // and no padding.
  EXPECT_EQ(static_cast<const std::uint32_t*>(bm.bmBits)[14], pic.At(1, 1));
  EXPECT_TRUE(DeleteObject(hBitmap));
  // A requested size scales the picture.
  hBitmap = static_cast<HBITMAP>(LoadImageA(nullptr, file.path(), IMAGE_BITMAP, 26, 10, LR_LOADFROMFILE));
  ASSERT_NE(hBitmap, nullptr);
  GetObjectA(hBitmap, sizeof(bm), &bm);
  EXPECT_EQ(bm.bmWidth, 26);
  EXPECT_EQ(bm.bmHeight, 10);
  DeleteObject(hBitmap);
}

TEST(LoadImage, MissingOrBadFilesAndOtherKindsGiveNull) {
  EXPECT_EQ(LoadImageA(nullptr, "Z:\\no\\such\\file.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
  TempFile bad(std::vector<std::uint8_t>{'B', 'M', 1, 2, 3});
  EXPECT_EQ(LoadImageA(nullptr, bad.path(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
  TempFile good(EncodeBmp(TestPicture(2), 1));
  EXPECT_EQ(LoadImageA(nullptr, good.path(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE), nullptr);
  // The file itself is good; without LR_LOADFROMFILE its path must not be opened as one.
  EXPECT_EQ(LoadImageA(nullptr, good.path(), IMAGE_BITMAP, 0, 0, 0), nullptr);
  EXPECT_EQ(LoadImageA(nullptr, nullptr, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
  // A pipe named like a picture gives null at once, without waiting for a
  // writer.
  const std::string strFifo = ::testing::TempDir() + "gdi_load_image_fifo.bmp";
  // mkfifo fails if the name exists, for example after an interrupted run.
  std::remove(strFifo.c_str());
  ASSERT_EQ(mkfifo(strFifo.c_str(), 0644), 0);
  // An ordinary blocking open of a pipe for reading waits for a writer, so a loader doing that
  // would hang here instead of failing.
  EXPECT_EQ(LoadImageA(nullptr, strFifo.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
  std::remove(strFifo.c_str());
}

}  // namespace
