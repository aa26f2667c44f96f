// The lyric pictures: one lyric line drawn for the output's lyric row, in
// two looks (still to sing, sung) that a karaoke wipe joins at a character
// boundary. Drawn with the platform's GDI text (the programs' Song face) and
// written as PNG with alpha, so that the video shows through around the
// letters; a dark outline keeps them readable on any picture.
//
// The video component lays a picture over the frame pixel for pixel, so the
// glyphs are squeezed by the frame's pixel shape: a 480 x 576 SVCD frame
// shown at 4:3 has pixels 1.6 times as wide as tall, and its characters are
// drawn at 0.625 of their width to look square on the screen.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/gdi/surface.h"

namespace host {

struct LyricPictureLayout {
  int nFrameWidth = 0;
  int nFrameHeight = 0;
  int nRowTop = 0;      // where Reelwright puts the picture's top (x is 0)
  int nWidth = 0;       // the picture: the frame's width ...
  int nHeight = 0;      // ... and the rows below nRowTop
  double dSqueeze = 1;  // horizontal scale of the glyphs: 3/4 of height/width
  int nFontHeight = 0;  // glyph height when the line fits
  int nMinFontHeight = 0;
  int nOutline = 0;     // outline radius in pixels
  int nMargin = 0;      // free pixels at the left and right ends
};

// The layout for a job file's format code (0 VCD, 2 SVCD, else DVD), with
// Reelwright's frame sizes and lyric rows.
LyricPictureLayout LyricLayoutForFormat(int nFormatCode);

// Colours (0x00RRGGBB) of the two looks and the outline.
constexpr std::uint32_t kLyricTextColor = 0xFFFFFF;
constexpr std::uint32_t kLyricSungColor = 0xFFD21E;
constexpr std::uint32_t kLyricOutlineColor = 0x101010;

class LyricLineArt {
 public:
  // Draws a line (GBK text) in both looks. False when the GDI cannot.
  bool Draw(const LyricPictureLayout& layout, const std::string& strGbkText);

  // Characters the wipe moves over (all but blanks).
  int Count() const { return static_cast<int>(m_aStops.size()) - 1; }
  // The x where the sung part ends with n characters sung (0..Count()).
  int StopX(int n) const { return m_aStops[static_cast<size_t>(n)]; }
  int FontHeight() const { return m_nFontHeight; }
  // The columns the drawn text covers, outline included.
  int InkLeft() const { return m_nInkLeft; }
  int InkRight() const { return m_nInkRight; }

  // The picture with the first n characters sung; pixels 0xAARRGGBB, colour
  // not premultiplied. It is as high as the row and as wide as the ink
  // reaches from the left edge: what lies right of it would be transparent.
  void Compose(int n, Surface& out) const;

 private:
  Surface m_normal;
  Surface m_sung;
  std::vector<int> m_aStops;
  int m_nFontHeight = 0;
  int m_nInkLeft = 0;
  int m_nInkRight = 0;
};

// Writes the lyric pictures on worker threads while more lines are drawn
// (composing and writing need no GDI): for each line added, picture j (of
// Count()) with j + 1 characters sung, named "<n>LRC.png" in the folder (a
// Unix folder ending in '/'), n counting on from 0 in the order the lines
// are added. The arts must live until Finish.
class PictureWriter {
 public:
  PictureWriter(const std::string& strFolder, int nThreads);
  ~PictureWriter();
  PictureWriter(const PictureWriter&) = delete;
  PictureWriter& operator=(const PictureWriter&) = delete;

  void Add(const LyricLineArt* pArt);
  // Waits for every picture; false when one could not be written.
  bool Finish();

 private:
  struct Job {
    const LyricLineArt* pArt;
    int nSung;
    int nNumber;
  };
  void Work();

  std::string m_strFolder;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<Job> m_jobs;
  int m_nNext = 0;
  bool m_bClosed = false;
  std::atomic<bool> m_bOk{true};
  std::vector<std::thread> m_threads;
};

}  // namespace host
