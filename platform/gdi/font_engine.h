// Glyphs for the GDI's text: one Song face at every size, laid out in
// SimSun's cells (a double-byte character as wide as the pixel height, a
// single byte half of it).
//
// Sizes that AR PL UMing carries as embedded bitmaps (11 to 16 pixels) are
// drawn crisp from those bitmaps, with WenQuanYi Bitmap Song filling in
// characters UMing has no bitmap of; other sizes are rendered antialiased
// from UMing's outlines. A character UMing lacks altogether is drawn from
// the first installed CJK face that has it (fontconfig's choice for Chinese
// serif text). Font files are opened once per process, and every glyph is
// rendered once per size and kept. Internal to the GDI.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/system/gbk_codec.h"

namespace gdi {

// A rendered glyph, placed relative to the top left of its character cell.
struct Glyph {
  int m_nLeft = 0;
  int m_nTop = 0;
  int m_nWidth = 0;
  int m_nHeight = 0;
  std::vector<std::uint8_t> m_aCoverage;  // m_nWidth * m_nHeight, 0..255
};

struct FontKey {
  int m_nPixelHeight;
  bool m_bBold;
  bool m_bItalic;
  bool operator==(const FontKey&) const = default;
};

class FontInstance {
 public:
  explicit FontInstance(const FontKey& key);
  ~FontInstance();
  FontInstance(const FontInstance&) = delete;
  FontInstance& operator=(const FontInstance&) = delete;

  int CellHeight() const { return m_key.m_nPixelHeight; }
  int Ascent() const { return m_nAscent; }
  int Advance(const GbkChar& ch) const {
    return ch.m_nBytes == 2 ? m_key.m_nPixelHeight : m_key.m_nPixelHeight / 2;
  }
  bool IsBold() const { return m_key.m_bBold; }
  // Whether glyphs come from embedded bitmaps (crisp) or outlines.
  bool IsBitmapStrike() const { return m_bStrike; }

  // The glyph of a code point; null for characters no font has (drawn as
  // an empty cell). Call with the lock of GlyphLock() held.
  const Glyph* GetGlyph(std::uint32_t nCodePoint);
  std::mutex& GlyphLock() { return m_mutex; }
  // Whether some installed face draws the character with ink (blanks
  // always count as drawn). Takes GlyphLock() itself.
  bool HasGlyph(std::uint32_t nCodePoint);

 private:
  std::unique_ptr<Glyph> Render(std::uint32_t nCodePoint);
  // One outline glyph of a FreeType face, bold or slanted as the key asks.
  std::unique_ptr<Glyph> RenderOutline(void* pFace, unsigned nGlyph, int nMode) const;

  FontKey m_key;
  bool m_bStrike = false;
  int m_nAscent = 0;
  void* m_pSize = nullptr;  // the FreeType size object of UMing at this height
  std::mutex m_mutex;
  std::unique_ptr<Glyph> m_aAscii[128];
  std::unordered_map<std::uint32_t, std::unique_ptr<Glyph>> m_others;
};

// The shared instance for a pixel height (clamped to 1..255) and style.
FontInstance* GetFontInstance(int nPixelHeight, bool bBold, bool bItalic);

}  // namespace gdi
