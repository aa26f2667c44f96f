/*
 * Encodes in-memory frames into picture files and supplies a scratch folder with paths to keep
 * them in. PNG and GIF output goes through ToImage, which repacks the pixels for Magick++; an
 * exception on the way comes back as false. An icon is assembled as two strings, directory and
 * image data, which WriteBytes receives joined once the last frame is in.
 */
#include "lunadesk/cximage/tests/picture_writer.h"

#include <Magick++.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <list>

namespace picture_test {

namespace {

Magick::Image ToImage(const Frame& frame) {
  // RGBA bytes for the decoder's importer.
  std::vector<unsigned char> aBytes;
  aBytes.reserve(frame.aPixels.size() * 4);
  for (std::uint32_t px : frame.aPixels) {
    // Shifting fixes the byte order whatever the machine's own: 0x80FF0000 becomes FF 00 00 80,
    // red first and alpha last.
    aBytes.push_back(static_cast<unsigned char>(px >> 16));
    aBytes.push_back(static_cast<unsigned char>(px >> 8));
    aBytes.push_back(static_cast<unsigned char>(px));
    aBytes.push_back(static_cast<unsigned char>(px >> 24));
  }
  Magick::Image image(static_cast<unsigned int>(frame.nWidth), static_cast<unsigned int>(frame.nHeight), "RGBA",
                      Magick::CharPixel, aBytes.data());
  return image;
}

void PutLe16(std::string& s, unsigned v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void PutLe32(std::string& s, std::uint32_t v) {
  PutLe16(s, v & 0xFFFF);
  PutLe16(s, v >> 16);
}

}  // namespace

Frame SolidFrame(int nWidth, int nHeight, std::uint32_t argb) {
  return MakeFrame(nWidth, nHeight, [argb](int, int) { return argb; });
}

bool WritePng(const std::string& strPath, const Frame& frame) {
  try {
    Magick::InitializeMagick(nullptr);
    Magick::Image image = ToImage(frame);
    image.matte(true);
    // The prefix, not the path's extension, selects the encoder, and PNG32 keeps the file at RGBA
    // even for an opaque frame.
    image.write("PNG32:" + strPath);
    return true;
  } catch (...) {
    return false;
  }
}

bool WriteGif(const std::string& strPath, const std::vector<Frame>& aFrames) {
  try {
    Magick::InitializeMagick(nullptr);
    std::list<Magick::Image> images;
    for (const Frame& frame : aFrames) images.push_back(ToImage(frame));
    Magick::writeImages(images.begin(), images.end(), "GIF:" + strPath);
    return true;
  } catch (...) {
    return false;
  }
}

bool WriteIco(const std::string& strPath, const std::vector<Frame>& aFrames) {
  std::string strHead;
  std::string strData;
  PutLe16(strHead, 0);
  PutLe16(strHead, 1);
  PutLe16(strHead, static_cast<unsigned>(aFrames.size()));
  // Image data starts after the 6-byte header and one 16-byte entry per frame, so two frames put
  // the first image at 38.
  const std::uint32_t nFirstOffset = 6 + 16 * static_cast<std::uint32_t>(aFrames.size());
  for (const Frame& frame : aFrames) {
    std::string strImage;
    // BITMAPINFOHEADER: the height counts the colour rows and the mask rows.
    PutLe32(strImage, 40);
    PutLe32(strImage, static_cast<std::uint32_t>(frame.nWidth));
    PutLe32(strImage, static_cast<std::uint32_t>(frame.nHeight * 2));
    PutLe16(strImage, 1);
    PutLe16(strImage, 32);
    // Six zero fields, among them compression (none), fill the header up to its 40 bytes.
    for (int i = 0; i < 6; ++i) PutLe32(strImage, 0);
    // Rows are stored bottom up, so the last one goes first. Little-endian output turns 0xAARRGGBB
    // into the blue, green, red, alpha order of a 32-bit bitmap.
    for (int y = frame.nHeight - 1; y >= 0; --y) {
      for (int x = 0; x < frame.nWidth; ++x) {
        PutLe32(strImage, frame.aPixels[static_cast<size_t>(y) * static_cast<size_t>(frame.nWidth) +
                                        static_cast<size_t>(x)]);
      }
    }
    // Mask rows hold one bit per pixel, padded to four bytes: width 32 takes 4 bytes, width 33
    // takes 8. Zero bits mask nothing out, leaving transparency to alpha.
    const int nMaskStride = ((frame.nWidth + 31) / 32) * 4;
    strImage.append(static_cast<size_t>(nMaskStride) * static_cast<size_t>(frame.nHeight), '\0');
    // The directory has one byte per dimension, in which 0 stands for 256.
    strHead.push_back(static_cast<char>(frame.nWidth >= 256 ? 0 : frame.nWidth));
    strHead.push_back(static_cast<char>(frame.nHeight >= 256 ? 0 : frame.nHeight));
    strHead.push_back(0);
    strHead.push_back(0);
    PutLe16(strHead, 1);
    PutLe16(strHead, 32);
    PutLe32(strHead, static_cast<std::uint32_t>(strImage.size()));
    // The offset must be taken before strData grows, while its size still marks where this image
    // begins.
    PutLe32(strHead, nFirstOffset + static_cast<std::uint32_t>(strData.size()));
    strData += strImage;
  }
  return WriteBytes(strPath, strHead + strData);
}

bool WriteBytes(const std::string& strPath, const std::string& strBytes) {
  std::ofstream out(strPath, std::ios::binary | std::ios::trunc);
  out.write(strBytes.data(), static_cast<std::streamsize>(strBytes.size()));
  return static_cast<bool>(out);
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string ReadBytes(const std::string& strPath) {
  std::ifstream in(strPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TempFolder::TempFolder() {
  std::string strTemplate = (std::filesystem::temp_directory_path() / "picture_test_XXXXXX").string();
  // mkdtemp fills in the X characters in place. On failure the path stays empty, which tells the
  // destructor to remove nothing.
  if (mkdtemp(strTemplate.data()) != nullptr) m_strPath = strTemplate;
}

TempFolder::~TempFolder() {
  // With an error code, remove_all reports file system errors there instead of throwing out of the
  // destructor.
  std::error_code ec;
  if (!m_strPath.empty()) std::filesystem::remove_all(m_strPath, ec);
}

std::string TempFolder::WinFile(const std::string& strName) const {
  std::string s = "Z:" + File(strName);
  for (char& ch : s) {
    if (ch == '/') ch = '\\';
  }
  return s;
}

}  // namespace picture_test
