// The lyric pictures: the text of one cue drawn for the output's lyric row,
// in two looks (still to sing, sung) that a karaoke wipe joins at any pixel
// column, so that a character may be partly sung. Drawn with the platform's
// GDI text (the programs' Song face; characters it lacks from another
// installed CJK face) and written as PNG with alpha, so that the video shows
// through around the letters; a dark outline keeps them readable on any
// picture.
//
// A row holds one line of text at the normal size. Where the lyric row is
// high enough for two rows of smaller text (SVCD, DVD), a line that would
// otherwise shrink below that size is broken into two rows near its middle,
// and two lines sung together (a translation under the original) take a
// row each. A line that does not fit even at the smallest legible size is
// cut at a character with "…".
//
// The video component lays a picture over the frame pixel for pixel, so the
// glyphs are squeezed by the frame's pixel shape: a 480 x 576 SVCD frame
// shown at 4:3 has pixels 1.6 times as wide as tall, and its characters are
// drawn at 0.625 of their width to look square on the screen.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/output_geometry.h"
#include "platform/gdi/surface.h"

namespace host {

struct LyricPictureLayout {
  int nFrameWidth = 0;
  int nFrameHeight = 0;
  int nRowTop = 0;      // where Reelwright puts the picture's top (x is 0)
  int nWidth = 0;       // the picture: the frame's width ...
  int nHeight = 0;      // ... and the rows below nRowTop
  double dSqueeze = 1;  // horizontal scale of the glyphs: 3/4 of height/width
  int nFontHeight = 0;  // glyph height of one row of text
  int nTwoRowFontHeight = 0;  // glyph height of two rows; 0 where they do not fit
  int nMinFontHeight = 0;     // the smallest legible glyph height
  int nOutline = 0;     // outline radius in pixels
  int nMargin = 0;      // free pixels at the left and right ends
};

// The layout for an output: its frame, pixel shape and Reelwright's lyric
// row, the glyph height of one row of text in proportion to the frame.
LyricPictureLayout LyricLayoutFor(const OutputGeometry& geometry);
// The same for a PAL disc's job file format code (0 VCD, 2 SVCD, else DVD).
LyricPictureLayout LyricLayoutForFormat(int nFormatCode);

// Colours (0x00RRGGBB) of the two looks and the outline.
constexpr std::uint32_t kLyricTextColor = 0xFFFFFF;
constexpr std::uint32_t kLyricSungColor = 0xFFD21E;
constexpr std::uint32_t kLyricOutlineColor = 0x101010;

// The pictures' palette: transparent, then each look's colours at each
// opacity and mix of fill and outline.
constexpr int kLyricPaletteSize = 241;
const std::uint32_t* LyricPalette();

// At most two rows of text in a picture.
constexpr size_t kMaxLyricRows = 2;
using RowBoundaries = std::array<int, kMaxLyricRows>;

// A cue's text laid out in rows: which characters of which sung line each
// row shows.
struct LyricRowText {
  std::string strGbk;  // the row's text
  size_t nTrack = 0;   // the sung line whose wipe the row follows
  int nFirst = 0;      // its first wipe character in that line
  int nLineCount = 0;  // the line's wipe characters it stands for
  int nCount = 0;      // the wipe characters it shows (fewer when cut)
};
struct LyricCueText {
  std::vector<LyricRowText> rows;
  int nFontHeight = 0;
  bool bCut = false;  // a line was cut short with "…"
  // Characters (UTF-8) no installed face draws, shown as "?".
  std::vector<std::string> missing;
  // Lines of the cue that found no row (a row holds one line only).
  int nLeftOut = 0;
};

// Lays out the GBK lines of a cue (one, or several sung together) for the
// layout: size, rows, breaks and cuts as described above.
LyricCueText LayOutCueText(const LyricPictureLayout& layout, const std::vector<std::string>& gbkLines);

class LyricCueArt {
 public:
  // Draws the rows in both looks. False when the GDI cannot.
  bool Draw(const LyricPictureLayout& layout, const LyricCueText& text);

  size_t Rows() const { return m_rows.size(); }
  int FontHeight() const { return m_nFontHeight; }
  // The columns the drawn text covers, outline included.
  int InkLeft() const { return m_nInkLeft; }
  int InkRight() const { return m_nInkRight; }
  // The first pixel row of each text row.
  int RowTop(size_t nRow) const { return m_rows[nRow].nTop; }

  // The wipe boundary of each row with dSung[t] characters of each sung
  // line t sung: the sung look left of it.
  RowBoundaries Boundaries(const std::vector<double>& dSung) const;
  // The boundary of the wholly sung picture.
  RowBoundaries AllSung() const;

  // The picture with the given boundaries, as indices into LyricPalette();
  // returns its width. It is as high as the row and as wide as the ink
  // reaches from the left edge: what lies right of it would be transparent.
  int ComposeIndices(const RowBoundaries& boundaries, std::vector<std::uint8_t>& out) const;
  int Height() const { return m_nHeight; }
  // The same in pixels 0xAARRGGBB, colour not premultiplied.
  void Compose(const RowBoundaries& boundaries, Surface& out) const;

 private:
  struct Row {
    LyricRowText text;
    int nTop = 0;
    std::vector<int> stops;  // x of each wipe character's cell edges, nCount + 1
  };
  std::vector<std::uint8_t> m_normal;  // palette indices, m_nWidth x m_nHeight
  std::vector<std::uint8_t> m_sung;
  int m_nWidth = 0;
  int m_nHeight = 0;
  std::vector<Row> m_rows;
  int m_nSplitY = 0;  // pixel rows above it follow the first text row
  int m_nFontHeight = 0;
  int m_nInkLeft = 0;
  int m_nInkRight = 0;
};

// Writes the lyric pictures on worker threads while more cues are drawn
// (composing and writing need no GDI): for each picture of a cue added,
// the art with its boundaries, named "<n>LRC.png" in the folder (a Unix
// folder ending in '/'), n counting on from 0 in the order they are added.
// An art is released once its last picture is written, and Add waits while
// many pictures are still to write, so memory stays bounded however long
// the song. Pictures are palette PNGs compressed by libdeflate at nLevel
// (0: stored).
class PictureWriter {
 public:
  PictureWriter(const std::string& strFolder, int nThreads, int nLevel);
  ~PictureWriter();
  PictureWriter(const PictureWriter&) = delete;
  PictureWriter& operator=(const PictureWriter&) = delete;

  void Add(std::shared_ptr<const LyricCueArt> pArt, const std::vector<RowBoundaries>& pictures);
  // Waits for every picture; false when one could not be written.
  bool Finish();
  // Drops the pictures not written yet and waits for those being written.
  void Cancel();

 private:
  // Pictures waiting before Add waits in turn.
  static constexpr size_t kMaxWaiting = 4096;
  struct Job {
    std::shared_ptr<const LyricCueArt> pArt;
    RowBoundaries boundaries;
    int nNumber;
  };
  void Work();

  std::string m_strFolder;
  int m_nLevel = 0;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_room;
  std::deque<Job> m_jobs;
  int m_nNext = 0;
  bool m_bClosed = false;
  std::atomic<bool> m_bOk{true};
  std::vector<std::thread> m_threads;
};

}  // namespace host
