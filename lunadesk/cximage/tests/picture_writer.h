// Test pictures written on the fly: PNG and GIF files through
// GraphicsMagick, icon files byte by byte, so that no test needs committed
// binaries. Pixels are 0xAARRGGBB, top row first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace picture_test {

struct Frame {
  int nWidth = 0;
  int nHeight = 0;
  std::vector<std::uint32_t> aPixels;
};

// A frame of one colour, or of a colour per pixel from f(x, y).
Frame SolidFrame(int nWidth, int nHeight, std::uint32_t argb);
template <typename F>
Frame MakeFrame(int nWidth, int nHeight, F f) {
  Frame frame{nWidth, nHeight, {}};
  frame.aPixels.reserve(static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight));
  for (int y = 0; y < nHeight; ++y) {
    for (int x = 0; x < nWidth; ++x) frame.aPixels.push_back(f(x, y));
  }
  return frame;
}

// A 32-bit PNG with alpha (Unix path).
bool WritePng(const std::string& strPath, const Frame& frame);
// A GIF of several frames (alpha 0 becomes the transparent colour).
bool WriteGif(const std::string& strPath, const std::vector<Frame>& aFrames);
// An icon file with one 32-bit image per frame.
bool WriteIco(const std::string& strPath, const std::vector<Frame>& aFrames);
// Raw bytes.
bool WriteBytes(const std::string& strPath, const std::string& strBytes);
std::string ReadBytes(const std::string& strPath);

// A fresh folder under the temporary folder, removed with the object.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return m_strPath; }
  // The Unix path of a file in it, and its Windows-style path on Z:.
  std::string File(const std::string& strName) const { return m_strPath + "/" + strName; }
  std::string WinFile(const std::string& strName) const;

 private:
  std::string m_strPath;
};

}  // namespace picture_test
