#include "platform/gdi/font_engine.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>

namespace gdi {

namespace {

constexpr const char* kUmingPath = "/usr/share/fonts/truetype/arphic/uming.ttc";
constexpr const char* kWqyFolder = "/usr/share/fonts/X11/misc/";

// WenQuanYi Bitmap Song's files by the pixel size of their strike.
struct WqyFile {
  int m_nPixels;
  const char* m_pszName;
};
constexpr WqyFile kWqyFiles[] = {{12, "wenquanyi_9pt.pcf"},
                                 {13, "wenquanyi_10pt.pcf"},
                                 {14, "wenquanyi_13px.pcf"},
                                 {15, "wenquanyi_11pt.pcf"},
                                 {16, "wenquanyi_12pt.pcf"}};

// The font files, opened on first use and kept for the life of the
// process. FreeType objects are not thread-safe: every call into them holds
// m_mutex.
struct FontLibrary {
  std::mutex m_mutex;
  FT_Library m_library = nullptr;
  FT_Face m_uming = nullptr;  // AR PL UMing CN, face 0 of the collection
  std::unordered_map<int, FT_Face> m_wqy;

  // Faces that fill in for characters UMing lacks, found through
  // fontconfig: the installed scalable CJK faces in fontconfig's order of
  // preference for Chinese serif text, opened when first needed.
  bool m_bFallbackListed = false;
  std::vector<std::pair<std::string, int>> m_fallbackFiles;  // file, face index
  std::map<size_t, FT_Face> m_fallbackFaces;                 // by list index
  std::unordered_map<std::uint32_t, FT_Face> m_fallbackByChar;

  FontLibrary() {
    if (FT_Init_FreeType(&m_library) != 0) {
      m_library = nullptr;
      return;
    }
    if (FT_New_Face(m_library, kUmingPath, 0, &m_uming) != 0) m_uming = nullptr;
    if (m_uming != nullptr) FT_Select_Charmap(m_uming, FT_ENCODING_UNICODE);
  }

  void ListFallbacks() {
    m_bFallbackListed = true;
    // A configuration of its own, let go once the list is made: nothing of
    // fontconfig's is kept.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) return;
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) {
      FcConfigDestroy(config);
      return;
    }
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("serif"));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* set = FcFontSort(config, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    if (set == nullptr) {
      FcConfigDestroy(config);
      return;
    }
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* file = nullptr;
      int nIndex = 0;
      FcBool bOutline = FcFalse;
      FcCharSet* charset = nullptr;
      if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch ||
          FcPatternGetBool(set->fonts[i], FC_OUTLINE, 0, &bOutline) != FcResultMatch || bOutline == FcFalse ||
          FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &charset) != FcResultMatch) {
        continue;
      }
      FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &nIndex);
      const std::string strFile = reinterpret_cast<const char*>(file);
      if (strFile == kUmingPath) continue;
      // Only faces that know Chinese: a Latin face with a stray CJK
      // character would not match the Song look at all.
      if (FcCharSetHasChar(charset, 0x6C49) == FcFalse) continue;
      m_fallbackFiles.emplace_back(strFile, nIndex);
    }
    FcFontSetDestroy(set);
    FcConfigDestroy(config);
  }

  // The first fallback face that has the character, or null. Lock held.
  FT_Face Fallback(std::uint32_t nCodePoint) {
    auto it = m_fallbackByChar.find(nCodePoint);
    if (it != m_fallbackByChar.end()) return it->second;
    if (!m_bFallbackListed) ListFallbacks();
    FT_Face found = nullptr;
    // Each face is opened when first asked (nothing of fontconfig's is
    // kept), and the character looked up in its own map.
    for (size_t i = 0; i < m_fallbackFiles.size() && found == nullptr && m_library != nullptr; ++i) {
      auto [pos, bNew] = m_fallbackFaces.emplace(i, nullptr);
      if (bNew) {
        FT_Face face = nullptr;
        if (FT_New_Face(m_library, m_fallbackFiles[i].first.c_str(), m_fallbackFiles[i].second, &face) == 0) {
          FT_Select_Charmap(face, FT_ENCODING_UNICODE);
          pos->second = face;
        }
      }
      if (pos->second != nullptr && FT_Get_Char_Index(pos->second, nCodePoint) != 0) found = pos->second;
    }
    m_fallbackByChar.emplace(nCodePoint, found);
    return found;
  }

  // The WenQuanYi face with a strike of nPixels, or null. Lock held.
  FT_Face Wqy(int nPixels) {
    auto it = m_wqy.find(nPixels);
    if (it != m_wqy.end()) return it->second;
    FT_Face face = nullptr;
    for (const WqyFile& f : kWqyFiles) {
      if (f.m_nPixels != nPixels || m_library == nullptr) continue;
      const std::string strPath = std::string(kWqyFolder) + f.m_pszName;
      // Debian ships the files plain; other systems compress them.
      if (FT_New_Face(m_library, strPath.c_str(), 0, &face) != 0 &&
          FT_New_Face(m_library, (strPath + ".gz").c_str(), 0, &face) != 0) {
        face = nullptr;
      }
      if (face != nullptr && (face->num_fixed_sizes < 1 || FT_Select_Size(face, 0) != 0)) {
        FT_Done_Face(face);
        face = nullptr;
      }
      break;
    }
    m_wqy[nPixels] = face;
    return face;
  }
};

FontLibrary& Library() {
  // Never destroyed: glyph rendering may still run while statics go away.
  static FontLibrary* s_pLibrary = new FontLibrary;
  return *s_pLibrary;
}

int StrikeIndex(FT_Face face, int nPixels) {
  if (face == nullptr) return -1;
  for (int i = 0; i < face->num_fixed_sizes; ++i) {
    if ((face->available_sizes[i].y_ppem + 32) / 64 == nPixels) return i;
  }
  return -1;
}

bool HasInk(const Glyph* p) {
  return p != nullptr && std::any_of(p->m_aCoverage.begin(), p->m_aCoverage.end(), [](std::uint8_t c) { return c != 0; });
}

// Copies the slot's bitmap (one bit or eight bits a pixel) as coverage.
std::unique_ptr<Glyph> GlyphFromSlot(FT_GlyphSlot slot, int nAscent) {
  const FT_Bitmap& bm = slot->bitmap;
  auto p = std::make_unique<Glyph>();
  p->m_nLeft = slot->bitmap_left;
  p->m_nTop = nAscent - slot->bitmap_top;
  p->m_nWidth = static_cast<int>(bm.width);
  p->m_nHeight = static_cast<int>(bm.rows);
  p->m_aCoverage.assign(static_cast<size_t>(p->m_nWidth) * static_cast<size_t>(p->m_nHeight), 0);
  for (int y = 0; y < p->m_nHeight; ++y) {
    const unsigned char* pRow = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
    std::uint8_t* pOut = p->m_aCoverage.data() + static_cast<size_t>(y) * static_cast<size_t>(p->m_nWidth);
    for (int x = 0; x < p->m_nWidth; ++x) {
      if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
        pOut[x] = ((pRow[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0;
      } else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
        const int nLevels = bm.num_grays > 1 ? bm.num_grays - 1 : 255;
        pOut[x] = static_cast<std::uint8_t>(pRow[x] * 255 / nLevels);
      }
    }
  }
  return p;
}

// The strike draws every half-width glyph in a bitmap as wide as its cell,
// narrow letters ("l", "I", "!") pushed against the left edge, which leaves
// a gap after them in running text. Centres the ink in the cell less its
// last column, the column that keeps neighbouring letters apart.
void CentreInHalfCell(Glyph& g, int nAdvance) {
  int nInkLeft = g.m_nWidth;
  int nInkRight = -1;
  for (int y = 0; y < g.m_nHeight; ++y) {
    for (int x = 0; x < g.m_nWidth; ++x) {
      if (g.m_aCoverage[static_cast<size_t>(y * g.m_nWidth + x)] == 0) continue;
      nInkLeft = std::min(nInkLeft, x);
      nInkRight = std::max(nInkRight, x);
    }
  }
  if (nInkRight < 0) return;
  const int nInkWidth = nInkRight - nInkLeft + 1;
  const int nRoom = nAdvance - 1;
  if (nInkWidth >= nRoom) return;
  g.m_nLeft += (nRoom - nInkWidth) / 2 - (g.m_nLeft + nInkLeft);
}

// Simulated bold for bitmap glyphs: every stroke one pixel wider.
void Smear(Glyph& g) {
  if (g.m_nWidth == 0) return;
  const int w = g.m_nWidth + 1;
  std::vector<std::uint8_t> out(static_cast<size_t>(w) * static_cast<size_t>(g.m_nHeight), 0);
  for (int y = 0; y < g.m_nHeight; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint8_t a = x < g.m_nWidth ? g.m_aCoverage[static_cast<size_t>(y * g.m_nWidth + x)] : 0;
      const std::uint8_t b = x > 0 ? g.m_aCoverage[static_cast<size_t>(y * g.m_nWidth + x - 1)] : 0;
      out[static_cast<size_t>(y * w + x)] = std::max(a, b);
    }
  }
  g.m_nWidth = w;
  g.m_aCoverage = std::move(out);
}

}  // namespace

FontInstance::FontInstance(const FontKey& key) : m_key(key) {
  const int h = key.m_nPixelHeight;
  m_nAscent = (7 * h + 4) / 8;
  FontLibrary& lib = Library();
  std::lock_guard<std::mutex> lock(lib.m_mutex);
  if (lib.m_uming == nullptr) return;
  FT_Size size = nullptr;
  if (FT_New_Size(lib.m_uming, &size) != 0) return;
  m_pSize = size;
  FT_Activate_Size(size);
  const int nStrike = StrikeIndex(lib.m_uming, h);
  if (nStrike >= 0 && !key.m_bItalic && FT_Select_Size(lib.m_uming, nStrike) == 0) {
    m_bStrike = true;
    // Sit the baseline so that the deepest descender of the strike still
    // ends inside the cell.
    int nDescent = 0;
    for (FT_ULong ch : {FT_ULong('g'), FT_ULong('y'), FT_ULong('('), FT_ULong(0x5E74)}) {
      const FT_UInt gi = FT_Get_Char_Index(lib.m_uming, ch);
      if (gi == 0 || FT_Load_Glyph(lib.m_uming, gi, FT_LOAD_DEFAULT) != 0) continue;
      if (lib.m_uming->glyph->format != FT_GLYPH_FORMAT_BITMAP) continue;
      nDescent = std::max(nDescent, static_cast<int>(lib.m_uming->glyph->bitmap.rows) -
                                        lib.m_uming->glyph->bitmap_top);
    }
    m_nAscent = h - nDescent;
  } else {
    FT_Set_Pixel_Sizes(lib.m_uming, 0, static_cast<FT_UInt>(h));
  }
}

FontInstance::~FontInstance() {
  if (m_pSize != nullptr) {
    std::lock_guard<std::mutex> lock(Library().m_mutex);
    FT_Done_Size(static_cast<FT_Size>(m_pSize));
  }
}

const Glyph* FontInstance::GetGlyph(std::uint32_t nCodePoint) {
  if (nCodePoint < 128) {
    std::unique_ptr<Glyph>& slot = m_aAscii[nCodePoint];
    if (!slot) slot = Render(nCodePoint);
    return slot.get();
  }
  auto it = m_others.find(nCodePoint);
  if (it != m_others.end()) return it->second.get();
  return m_others.emplace(nCodePoint, Render(nCodePoint)).first->second.get();
}

std::unique_ptr<Glyph> FontInstance::Render(std::uint32_t nCodePoint) {
  // Control characters and blanks draw nothing.
  if (nCodePoint <= 0x20 || nCodePoint == 0x3000 || m_pSize == nullptr) return std::make_unique<Glyph>();
  FontLibrary& lib = Library();
  std::lock_guard<std::mutex> lock(lib.m_mutex);
  FT_Face face = lib.m_uming;
  FT_Activate_Size(static_cast<FT_Size>(m_pSize));
  const FT_UInt gi = FT_Get_Char_Index(face, nCodePoint);
  std::unique_ptr<Glyph> p;
  if (m_bStrike) {
    if (gi != 0 && FT_Load_Glyph(face, gi, FT_LOAD_DEFAULT) == 0 && face->glyph->format == FT_GLYPH_FORMAT_BITMAP) {
      p = GlyphFromSlot(face->glyph, m_nAscent);
    } else if (FT_Face wqy = lib.Wqy(m_key.m_nPixelHeight); wqy != nullptr && FT_Get_Char_Index(wqy, nCodePoint) != 0 &&
               FT_Load_Glyph(wqy, FT_Get_Char_Index(wqy, nCodePoint), FT_LOAD_DEFAULT) == 0 &&
               wqy->glyph->format == FT_GLYPH_FORMAT_BITMAP) {
      p = GlyphFromSlot(wqy->glyph, m_nAscent);
    } else if (gi != 0 && FT_Load_Glyph(face, gi, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO) == 0 &&
               FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) == 0) {
      // Neither font has a bitmap: the outline, kept crisp.
      p = GlyphFromSlot(face->glyph, m_nAscent);
    }
    if (p && nCodePoint < 0x80) CentreInHalfCell(*p, m_key.m_nPixelHeight / 2);
    if (p && m_key.m_bBold) Smear(*p);
  } else if (gi != 0) {
    p = RenderOutline(face, gi, FT_RENDER_MODE_NORMAL);
  }
  if (!HasInk(p.get())) {
    // A character UMing lacks (or has only as an empty glyph) comes from
    // another installed CJK face, drawn from its outline at the same pixel
    // size (crisp where the rest is).
    if (FT_Face other = lib.Fallback(nCodePoint); other != nullptr) {
      FT_Set_Pixel_Sizes(other, 0, static_cast<FT_UInt>(m_key.m_nPixelHeight));
      p = RenderOutline(other, FT_Get_Char_Index(other, nCodePoint),
                        m_bStrike ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL);
    }
  }
  return p ? std::move(p) : std::make_unique<Glyph>();
}

std::unique_ptr<Glyph> FontInstance::RenderOutline(void* pFace, unsigned nGlyph, int nMode) const {
  FT_Face face = static_cast<FT_Face>(pFace);
  const FT_Int32 nTarget = nMode == FT_RENDER_MODE_MONO ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL;
  if (FT_Load_Glyph(face, nGlyph, FT_LOAD_NO_BITMAP | nTarget) != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    return nullptr;
  FT_Outline* pOutline = &face->glyph->outline;
  if (m_key.m_bBold) FT_Outline_Embolden(pOutline, std::max(64, m_key.m_nPixelHeight * 64 / 24));
  if (m_key.m_bItalic) {
    FT_Matrix shear{0x10000, 0x3600, 0, 0x10000};
    FT_Outline_Transform(pOutline, &shear);
  }
  if (FT_Render_Glyph(face->glyph, static_cast<FT_Render_Mode>(nMode)) != 0) return nullptr;
  return GlyphFromSlot(face->glyph, m_nAscent);
}

bool FontInstance::HasGlyph(std::uint32_t nCodePoint) {
  if (nCodePoint <= 0x20 || nCodePoint == 0x3000) return true;
  std::lock_guard<std::mutex> lock(m_mutex);
  return HasInk(GetGlyph(nCodePoint));
}

FontInstance* GetFontInstance(int nPixelHeight, bool bBold, bool bItalic) {
  static std::mutex s_mutex;
  static auto* s_pInstances = new std::unordered_map<int, std::unique_ptr<FontInstance>>;
  const int h = std::clamp(nPixelHeight, 1, 400);
  const int nKey = h * 4 + (bBold ? 2 : 0) + (bItalic ? 1 : 0);
  std::lock_guard<std::mutex> lock(s_mutex);
  std::unique_ptr<FontInstance>& p = (*s_pInstances)[nKey];
  if (!p) p = std::make_unique<FontInstance>(FontKey{h, bBold, bItalic});
  return p.get();
}

}  // namespace gdi
