/*
 * Checks CxImage through its public interface: a test writes small pictures of known pixels into
 * its own temporary folder, loads them back by their Windows-style path and compares size, frame
 * count and pixels. Two helpers build files whose headers claim sizes their data cannot fill,
 * which must end in an invalid picture. Cropping is read back from a picture whose colours encode
 * positions, drawing from the pixels of a memory DC. The tests hand nothing on to each other, so
 * their order does not matter.
 */
#include "lunadesk/cximage/cximage.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "lunadesk/cximage/tests/picture_writer.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/png_writer.h"

namespace {

using picture_test::Frame;
using picture_test::MakeFrame;
using picture_test::SolidFrame;
using picture_test::TempFolder;

// A memory DC over a w x h bitmap filled with one colour.
class Canvas {
 public:
  Canvas(int nWidth, int nHeight, COLORREF crFill) {
    m_hdc = CreateCompatibleDC(nullptr);
    m_hbm = CreateBitmap(nWidth, nHeight, 1, 32, nullptr);
    // The bitmap has to be selected before the fill, because drawing lands in whatever bitmap the
    // DC holds. The previous one is kept for the destructor.
    m_hOld = SelectObject(m_hdc, m_hbm);
    HBRUSH hBrush = CreateSolidBrush(crFill);
    RECT rc{0, 0, nWidth, nHeight};
    FillRect(m_hdc, &rc, hBrush);
    // FillRect takes the brush as an argument and it is never selected into the DC, so it can go
    // at once.
    DeleteObject(hBrush);
  }
  ~Canvas() {
    // Order matters: GDI does not delete a bitmap that is still selected into a DC, so the old one
    // goes back first.
    SelectObject(m_hdc, m_hOld);
    DeleteObject(m_hbm);
    DeleteDC(m_hdc);
  }
  HDC Dc() const { return m_hdc; }
  // Gives a COLORREF, which keeps red in the low byte, unlike the 0xAARRGGBB of GetPixelArgb;
  // compare it with RGB(), not with a picture's pixel value.
  COLORREF At(int x, int y) const { return GetPixel(m_hdc, x, y); }

 private:
  HDC m_hdc = nullptr;
  HBITMAP m_hbm = nullptr;
  HGDIOBJ m_hOld = nullptr;
};

// Each pixel tells its place: red = x, green = y, opaque.
Frame PlaceFrame(int nWidth, int nHeight) {
  // Holds for coordinates up to 255, one byte each: (2, 1) becomes 0xFF020100.
  return MakeFrame(nWidth, nHeight, [](int x, int y) {
    return 0xFF000000u | (static_cast<std::uint32_t>(x) << 16) | (static_cast<std::uint32_t>(y) << 8);
  });
}

TEST(CxImageTest, DecodesPngWithStraightAlpha) {
  TempFolder dir;
  const Frame frame = MakeFrame(3, 2, [](int x, int y) {
    static const std::uint32_t a[2][3] = {{0xFFFF0000u, 0x8000FF00u, 0x000000FFu},
                                          {0xFF102030u, 0x40FFFFFFu, 0xFF000000u}};
    return a[y][x];
  });
  ASSERT_TRUE(picture_test::WritePng(dir.File("a.png"), frame));
  CxImage image(dir.WinFile("a.png").c_str(), CXIMAGE_FORMAT_PNG);
  ASSERT_TRUE(image.IsValid());
  EXPECT_EQ(image.GetWidth(), 3u);
  EXPECT_EQ(image.GetHeight(), 2u);
  EXPECT_EQ(image.GetNumFrames(), 1);
  EXPECT_EQ(image.GetPixelArgb(0, 0), 0xFFFF0000u);
  // Half-transparent green keeps its full 0xFF; premultiplied pixels would read 0x80008000 here.
  EXPECT_EQ(image.GetPixelArgb(1, 0), 0x8000FF00u);
  // Only the alpha is compared: under zero alpha the colour has no visible effect, so the test
  // does not pin it down.
  EXPECT_EQ(image.GetPixelArgb(2, 0) >> 24, 0u);
  EXPECT_EQ(image.GetPixelArgb(0, 1), 0xFF102030u);
  EXPECT_EQ(image.GetPixelArgb(1, 1), 0x40FFFFFFu);
}

TEST(CxImageTest, OpaqueFormatsDecodeOpaque) {
  TempFolder dir;
  Surface s(2, 2, 0x00336699);
  // The platform writes plain RGB PNGs: no alpha channel at all.
  ASSERT_TRUE(::WritePng(s, dir.File("rgb.png").c_str()));
  CxImage image(dir.WinFile("rgb.png").c_str(), CXIMAGE_FORMAT_PNG);
  ASSERT_TRUE(image.IsValid());
  // The surface was filled with a zero top byte, so the 0xFF can only come from decoding a file
  // without alpha.
  EXPECT_EQ(image.GetPixelArgb(1, 1), 0xFF336699u);
}

TEST(CxImageTest, FormatCodeZeroRecognisesTheFile) {
  TempFolder dir;
  ASSERT_TRUE(picture_test::WritePng(dir.File("noext"), SolidFrame(4, 4, 0xFF00FF00u)));
  CxImage image(dir.WinFile("noext").c_str(), CXIMAGE_FORMAT_UNKNOWN);
  EXPECT_TRUE(image.IsValid());
}

TEST(CxImageTest, FormatCodeIsForced) {
  TempFolder dir;
  ASSERT_TRUE(picture_test::WritePng(dir.File("a.png"), SolidFrame(4, 4, 0xFF00FF00u)));
  // The bytes are a sound PNG, but the code makes the decoder read them as GIF; the signature is
  // consulted for code 0 only.
  EXPECT_FALSE(CxImage(dir.WinFile("a.png").c_str(), CXIMAGE_FORMAT_GIF).IsValid());
  EXPECT_TRUE(CxImage(dir.WinFile("a.png").c_str(), CXIMAGE_FORMAT_PNG).IsValid());
}

std::string PngWithSize(std::uint32_t nWidth, std::uint32_t nHeight) {
  // A valid one-pixel PNG whose header then claims another size, checksum
  // recomputed so that only the size is wrong.
  TempFolder dir;
  picture_test::WritePng(dir.File("x.png"), SolidFrame(1, 1, 0xFF000000u));
  std::string s = picture_test::ReadBytes(dir.File("x.png"));
  auto put = [&s](size_t at, std::uint32_t v) {
    // PNG stores numbers high byte first, hence shifts of 24, 16, 8 and 0. It overwrites in place,
    // so the string must already reach that far.
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
  };
  put(16, nWidth);
  put(20, nHeight);
  // The IHDR checksum covers the chunk type at 12 and the 13 data bytes from 16, so 17 bytes in
  // all, and is stored right behind them at 29.
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(s.data() + 12), 17);
  put(29, static_cast<std::uint32_t>(crc));
  return s;
}

std::string BmpHeaderOnly(std::int32_t nWidth, std::int32_t nHeight) {
  std::string s = "BM";
  auto put32 = [&s](std::uint32_t v) {
    // BMP is low byte first, the reverse of the PNG helper, and these helpers append, so the calls
    // below must follow the header's field order.
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  auto put16 = [&s](unsigned v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
  };
  // Total file size: 14 bytes of file header and 40 of info header make 54, the pixel offset
  // written below, plus 64 bytes of filler.
  put32(54 + 64);
  put32(0);
  put32(54);
  put32(40);
  put32(static_cast<std::uint32_t>(nWidth));
  put32(static_cast<std::uint32_t>(nHeight));
  put16(1);
  put16(24);
  // Six zero fields complete the info header: 4 + 4 + 4 + 2 + 2 + 24 = 40 bytes.
  for (int i = 0; i < 6; ++i) put32(0);
  s.append(64, '\x7f');
  return s;
}

TEST(CxImageTest, BadFilesGiveAnInvalidPicture) {
  TempFolder dir;
  ASSERT_TRUE(picture_test::WritePng(dir.File("good.png"), SolidFrame(8, 8, 0xFF0000FFu)));
  const std::string strGood = picture_test::ReadBytes(dir.File("good.png"));
  std::string strCorrupt = strGood;
  // The signature and IHDR end at byte 32 and stay whole, so the damage is met only after the
  // header has been accepted.
  for (size_t i = 40; i < strCorrupt.size(); ++i) strCorrupt[i] = static_cast<char>(strCorrupt[i] ^ 0x5A);
  struct Case {
    const char* pszName;
    std::string strBytes;
    DWORD nType;
  };
  // The cases fail at different stages: the empty file is never decoded, 16385 is one above
  // kMaxSide, the WMF text is turned away by its first bytes, and code 99 has no format name.
  const Case aCases[] = {
      {"empty.png", "", CXIMAGE_FORMAT_PNG},
      {"text.png", "this is only text, not a picture\n", CXIMAGE_FORMAT_PNG},
      {"cut.png", strGood.substr(0, strGood.size() / 2), CXIMAGE_FORMAT_PNG},
      {"corrupt.png", strCorrupt, CXIMAGE_FORMAT_PNG},
      {"wide.png", PngWithSize(16385, 1), CXIMAGE_FORMAT_PNG},
      {"tall.png", PngWithSize(1, 16385), CXIMAGE_FORMAT_PNG},
      {"huge.png", PngWithSize(0x7FFFFFFF, 0x7FFFFFFF), CXIMAGE_FORMAT_PNG},
      {"huge.bmp", BmpHeaderOnly(100000, 100000), CXIMAGE_FORMAT_BMP},
      {"text.unknown", "GIF89a but then nothing", CXIMAGE_FORMAT_UNKNOWN},
      {"text.wmf", "not a metafile, only text", CXIMAGE_FORMAT_WMF},
      // No JPEG 2000 or PGX decoder on this system: those codes never decode.
      {"png.jp2", strGood, CXIMAGE_FORMAT_JP2},
      {"png.pgx", strGood, CXIMAGE_FORMAT_PGX},
      {"png.code99", strGood, 99},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pszName);
    ASSERT_TRUE(picture_test::WriteBytes(dir.File(c.pszName), c.strBytes));
    CxImage image(dir.WinFile(c.pszName).c_str(), c.nType);
    EXPECT_FALSE(image.IsValid());
    EXPECT_EQ(image.GetWidth(), 0u);
  }
  EXPECT_FALSE(CxImage(dir.WinFile("missing.png").c_str(), CXIMAGE_FORMAT_PNG).IsValid());
  EXPECT_FALSE(CxImage(nullptr, CXIMAGE_FORMAT_PNG).IsValid());
  EXPECT_FALSE(CxImage("", CXIMAGE_FORMAT_PNG).IsValid());
}

TEST(CxImageTest, MultiFrameFilesCountFramesAndDecodeTheChosenOne) {
  TempFolder dir;
  const std::vector<Frame> aFrames = {SolidFrame(4, 4, 0xFFFF0000u), SolidFrame(8, 6, 0xFF0000FFu)};
  ASSERT_TRUE(picture_test::WriteGif(dir.File("two.gif"), aFrames));
  ASSERT_TRUE(picture_test::WriteIco(dir.File("two.ico"), aFrames));
  for (const auto& [pszName, nType] : {std::pair{"two.gif", CXIMAGE_FORMAT_GIF}, {"two.ico", CXIMAGE_FORMAT_ICO}}) {
    SCOPED_TRACE(pszName);
    CxImage first(dir.WinFile(pszName).c_str(), nType);
    ASSERT_TRUE(first.IsValid());
    EXPECT_EQ(first.GetNumFrames(), 2);
    EXPECT_EQ(first.GetWidth(), 4u);
    EXPECT_EQ(first.GetPixelArgb(1, 1), 0xFFFF0000u);
    CxImage last(0);
    // The choice must precede Load, which decodes just that frame; the constructor taking a file
    // name always keeps frame 0.
    last.SetFrame(1);
    ASSERT_TRUE(last.Load(dir.WinFile(pszName).c_str(), nType));
    EXPECT_EQ(last.GetWidth(), 8u);
    EXPECT_EQ(last.GetHeight(), 6u);
    EXPECT_EQ(last.GetPixelArgb(7, 5), 0xFF0000FFu);
    CxImage beyond(0);
    // Frames count from 0, so with two frames index 2 is the first one past the end.
    beyond.SetFrame(2);
    EXPECT_FALSE(beyond.Load(dir.WinFile(pszName).c_str(), nType));
  }
}

TEST(CxImageTest, CropCutsAndClamps) {
  TempFolder dir;
  ASSERT_TRUE(picture_test::WritePng(dir.File("p.png"), PlaceFrame(10, 6)));
  CxImage image(dir.WinFile("p.png").c_str(), CXIMAGE_FORMAT_PNG);
  ASSERT_TRUE(image.IsValid());
  CxImage part(0);
  ASSERT_TRUE(image.Crop(2, 1, 5, 4, &part));
  EXPECT_EQ(part.GetWidth(), 3u);
  EXPECT_EQ(part.GetHeight(), 3u);
  EXPECT_EQ(part.GetPixelArgb(0, 0), 0xFF020100u);
  // Pixel (2, 2) of the part is (2 + 2, 1 + 2) = (4, 3) of the source.
  EXPECT_EQ(part.GetPixelArgb(2, 2), 0xFF040300u);
  EXPECT_EQ(image.GetWidth(), 10u);

  // Right and bottom are clamped to 10 and 6, leaving 2 x 2.
  ASSERT_TRUE(image.Crop(8, 4, 20, 20, &part));
  EXPECT_EQ(part.GetWidth(), 2u);
  EXPECT_EQ(part.GetHeight(), 2u);
  EXPECT_FALSE(image.Crop(5, 0, 5, 6, &part));
  // Right is clamped from 12 to 10, which equals left, so nothing remains.
  EXPECT_FALSE(image.Crop(10, 0, 12, 6, &part));

  ASSERT_TRUE(image.Crop(1, 1, 3, 2));  // in place
  EXPECT_EQ(image.GetWidth(), 2u);
  // The cut began at (1, 1), so (1, 0) now holds the former (2, 1).
  EXPECT_EQ(image.GetPixelArgb(1, 0), 0xFF020100u);
  EXPECT_FALSE(CxImage(0).Crop(0, 0, 1, 1, &part));
}

TEST(CxImageTest, DrawScalesAndBlendsOverTheDestination) {
  TempFolder dir;
  // 2 x 1: opaque red, then half-transparent blue.
  const Frame frame = MakeFrame(2, 1, [](int x, int) { return x == 0 ? 0xFFFF0000u : 0x800000FFu; });
  ASSERT_TRUE(picture_test::WritePng(dir.File("p.png"), frame));
  CxImage image(dir.WinFile("p.png").c_str(), CXIMAGE_FORMAT_PNG);
  ASSERT_TRUE(image.IsValid());
  Canvas canvas(10, 4, RGB(0, 255, 0));
  EXPECT_EQ(image.Draw(canvas.Dc(), 1, 1, 6, 2, nullptr), 1);
  // Left half red, right half blue over green, 50 %.
  for (int x = 1; x <= 3; ++x) EXPECT_EQ(canvas.At(x, 1), RGB(255, 0, 0)) << x;
  // Alpha 0x80 is 128 of 255: blue gives 128 and the green beneath keeps 127. Two source pixels
  // over six columns make three columns each.
  for (int x = 4; x <= 6; ++x) EXPECT_EQ(canvas.At(x, 2), RGB(0, 127, 128)) << x;
  EXPECT_EQ(canvas.At(0, 1), RGB(0, 255, 0));
  EXPECT_EQ(canvas.At(7, 1), RGB(0, 255, 0));
  EXPECT_EQ(canvas.At(3, 3), RGB(0, 255, 0));

  RECT rcClip{0, 0, 2, 4};
  Canvas clipped(10, 4, RGB(0, 0, 0));
  // A size of -1 means the picture's own, so just pixels (0, 0) and (1, 0) are painted.
  EXPECT_EQ(image.Draw(clipped.Dc(), 0, 0, -1, -1, &rcClip), 1);
  EXPECT_EQ(clipped.At(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(clipped.At(1, 0), RGB(0, 0, 128));
  EXPECT_EQ(CxImage(0).Draw(clipped.Dc(), 0, 0), 0);
}

}  // namespace
