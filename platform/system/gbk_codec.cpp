/*
 * Converts text between GBK and UTF-8 with two tables that are filled from iconv on first need and
 * only read afterwards. Decoding indexes one table by the two-byte code; encoding searches the
 * other, sorted by code point. The GBK readers step through GbkCharAt and the UTF-8 readers
 * through DecodeUtf8, each advancing by the length it reports. Code point 0 marks a misfit, so
 * callers check separately for a real NUL.
 */
#include "platform/system/gbk_codec.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <utility>

namespace {

struct Tables {
  // Code points of all double-byte codes, indexed by (lead << 8) | trail; 0
  // where GBK assigns nothing.
  std::array<std::uint32_t, 65536> m_aDecode{};
  // (code point, GBK code) sorted by code point, for encoding.
  std::vector<std::pair<std::uint32_t, std::uint16_t>> m_aEncode;
};

// A UCS-4LE character.
std::uint32_t CodePointAt(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void Record(Tables& t, std::uint16_t nCode, std::uint32_t cp) {
  t.m_aDecode[nCode] = cp;
  t.m_aEncode.emplace_back(cp, nCode);
}

// One code at a time: the code must give exactly one character.
void BuildCode(iconv_t cd, std::uint16_t nCode, Tables& t) {
  // The lead byte goes first, as in the text: code 0x8140 becomes the bytes 81 40.
  char in[2] = {static_cast<char>(nCode >> 8), static_cast<char>(nCode & 0xFF)};
  unsigned char out[8] = {};
  char* pIn = in;
  size_t nIn = 2;
  char* pOut = reinterpret_cast<char*>(out);
  size_t nOut = sizeof(out);
  // Resets the descriptor, so that an earlier failed call leaves no state behind.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // One UCS-4 character fills four of the eight output bytes and leaves four; a code that gives
  // two characters leaves none and is dropped.
  if (iconv(cd, &pIn, &nIn, &pOut, &nOut) == static_cast<size_t>(-1) || nOut != 4) return;
  Record(t, nCode, CodePointAt(out));
}

// The codes of one lead byte in as few iconv calls as the unassigned codes
// among them allow (one call per code took milliseconds at start-up): a call
// stops at a code GBK does not assign, which is skipped. Should a call not
// give one character per code, the row is done code by code.
void BuildRow(iconv_t cd, unsigned nLead, Tables& t) {
  // Trail bytes 0x40 to 0xFE are 191 values, less 0x7F makes 190.
  std::array<std::uint16_t, 190> aCodes{};
  std::array<char, 2 * 190> in{};
  size_t n = 0;
  for (unsigned nTrail = 0x40; nTrail <= 0xFE; ++nTrail) {
    if (nTrail == 0x7F) continue;
    aCodes[n] = static_cast<std::uint16_t>((nLead << 8) | nTrail);
    in[2 * n] = static_cast<char>(nLead);
    in[2 * n + 1] = static_cast<char>(nTrail);
    ++n;
  }
  std::array<unsigned char, 4 * 190> out{};
  for (size_t i = 0; i < n;) {
    char* pStart = in.data() + 2 * i;
    char* pIn = pStart;
    size_t nIn = 2 * (n - i);
    char* pOut = reinterpret_cast<char*>(out.data());
    size_t nOut = sizeof(out);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const bool bStopped = iconv(cd, &pIn, &nIn, &pOut, &nOut) == static_cast<size_t>(-1);
    const size_t nConsumed = static_cast<size_t>(pIn - pStart);
    const size_t nMade = (sizeof(out) - nOut) / 4;
    // The outputs can be matched to codes by position only if each two input bytes made one
    // character. Rows that break this restart from code i, which has not been recorded yet.
    if (nConsumed != 2 * nMade || (sizeof(out) - nOut) % 4 != 0) {
      for (; i < n; ++i) BuildCode(cd, aCodes[i], t);
      return;
    }
    for (size_t k = 0; k < nMade; ++k) Record(t, aCodes[i + k], CodePointAt(out.data() + 4 * k));
    // If ten codes convert and the eleventh is unassigned, i goes from 0 to 10 here and to 11
    // below, and the next call starts after the gap.
    i += nMade;
    if (bStopped) ++i;  // the code that stopped the call gives nothing
  }
}

void Build(Tables& t) {
  iconv_t cd = iconv_open("UCS-4LE", "GBK");
  // If iconv has no such conversion, the tables hold just the entry added below: two-byte codes
  // then decode to 0, while ASCII still works.
  if (cd != reinterpret_cast<iconv_t>(-1)) {
    for (unsigned nLead = 0x81; nLead <= 0xFE; ++nLead) BuildRow(cd, nLead, t);
    iconv_close(cd);
  }
  t.m_aEncode.emplace_back(0x20AC, 0x80);
  // The single byte first where a character has two codes.
  std::stable_sort(t.m_aEncode.begin(), t.m_aEncode.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second < b.second;
  });
}

const Tables& GetTables() {
  static std::once_flag s_once;
  static Tables* s_pTables = nullptr;
  // Threads that arrive during the build wait for it. The tables are not freed, so references to
  // them stay valid until the process ends.
  std::call_once(s_once, [] {
    auto* p = new Tables;
    Build(*p);
    s_pTables = p;
  });
  return *s_pTables;
}

// Puts the top bits in the first byte and six bits in each following one: 0x20AC becomes E2 82 AC.
void AppendUtf8(std::uint32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The character at text[i]: its code point (0 when not GBK) and length.
GbkChar GbkCharAt(std::string_view text, std::size_t i, const Tables*& pTables) {
  const auto b = static_cast<std::uint8_t>(text[i]);
  if (IsGbkLeadByte(b) && i + 1 < text.size() && IsGbkTrailByte(static_cast<std::uint8_t>(text[i + 1]))) {
    // Fetched at the first two-byte code and kept by the caller for the rest of its loop, so plain
    // ASCII text does not build the tables.
    if (pTables == nullptr) pTables = &GetTables();
    return GbkChar{pTables->m_aDecode[(static_cast<unsigned>(b) << 8) | static_cast<std::uint8_t>(text[i + 1])], 2};
  }
  // A lead byte without a valid trail byte counts as a one-byte misfit, so the byte after it is
  // read afresh.
  return GbkChar{b < 0x80 ? b : (b == 0x80 ? 0x20ACu : 0u), 1};
}

}  // namespace

void DecodeGbk(const char* pText, int nCount, std::vector<GbkChar>& out) {
  out.clear();
  if (pText == nullptr || nCount <= 0) return;
  const std::string_view text(pText, static_cast<std::size_t>(nCount));
  const Tables* pTables = nullptr;
  for (std::size_t i = 0; i < text.size();) {
    out.push_back(GbkCharAt(text, i, pTables));
    i += out.back().m_nBytes;
  }
}

// Returns 0 both for code point 0 and for a character without a code; the caller has to tell them
// apart.
unsigned GbkCodeOf(std::uint32_t nCodePoint) {
  if (nCodePoint < 0x80) return nCodePoint;
  const auto& a = GetTables().m_aEncode;
  auto it = std::lower_bound(a.begin(), a.end(), nCodePoint,
                             [](const std::pair<std::uint32_t, std::uint16_t>& e, std::uint32_t cp) { return e.first < cp; });
  return it != a.end() && it->first == nCodePoint ? it->second : 0u;
}

// Returns the length of the character at i, or 0 for malformed or cut-off input, leaving
// *pCodePoint as it was. The index i must lie within the text.
std::size_t DecodeUtf8(std::string_view text, std::size_t i, std::uint32_t* pCodePoint) {
  const auto c = static_cast<std::uint8_t>(text[i]);
  if (c < 0x80) {
    *pCodePoint = c;
    return 1;
  }
  std::size_t n = 0;
  std::uint32_t nMin = 0;
  std::uint32_t cp = 0;
  if ((c & 0xE0) == 0xC0) {
    n = 2;
    nMin = 0x80;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3;
    nMin = 0x800;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4;
    nMin = 0x10000;
    cp = c & 0x07;
  } else {
    return 0;
  }
  if (text.size() - i < n) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto t = static_cast<std::uint8_t>(text[i + k]);
    if ((t & 0xC0) != 0x80) return 0;
    // E4 BD A0 starts as 4, becomes 0x13D and then 0x4F60.
    cp = (cp << 6) | (t & 0x3F);
  }
  // The minimum rejects overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes must
  // reach. Surrogates and values past the Unicode range are refused too.
  if (cp < nMin || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  *pCodePoint = cp;
  return n;
}

bool IsUtf8(std::string_view text) {
  std::uint32_t cp = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = DecodeUtf8(text, i, &cp);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string GbkToUtf8(std::string_view gbk, GbkMisfits misfits) {
  std::string out;
  // A two-byte code usually becomes three UTF-8 bytes, hence the factor 3/2; the string still
  // grows if that is too little.
  out.reserve(gbk.size() * 3 / 2 + 4);
  const Tables* pTables = nullptr;
  for (std::size_t i = 0; i < gbk.size();) {
    const GbkChar ch = GbkCharAt(gbk, i, pTables);
    if (ch.m_nCodePoint != 0 || gbk[i] == '\0') {
      AppendUtf8(ch.m_nCodePoint, out);
    } else if (misfits == GbkMisfits::kKeepBytes) {
      out.append(gbk.substr(i, ch.m_nBytes));
    } else {
      out += "\xEF\xBF\xBD";
    }
    i += ch.m_nBytes;
  }
  return out;
}

bool GbkToUtf8Exact(std::string_view gbk, std::string* pUtf8, std::size_t* pBadOffset) {
  std::string out;
  const Tables* pTables = nullptr;
  for (std::size_t i = 0; i < gbk.size();) {
    const GbkChar ch = GbkCharAt(gbk, i, pTables);
    if (ch.m_nCodePoint == 0 && gbk[i] != '\0') {
      // Gives the offset of the first misfit; *pUtf8 is written only after the whole text has
      // converted.
      if (pBadOffset != nullptr) *pBadOffset = i;
      return false;
    }
    AppendUtf8(ch.m_nCodePoint, out);
    i += ch.m_nBytes;
  }
  *pUtf8 = std::move(out);
  return true;
}

std::string Utf8ToGbk(std::string_view utf8, std::vector<std::string>* pMissing, GbkMisfits misfits) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    std::uint32_t cp = 0;
    const std::size_t n = DecodeUtf8(utf8, i, &cp);
    if (n == 0) {
      // Malformed input is handled one byte at a time and is not reported in pMissing.
      out += misfits == GbkMisfits::kKeepBytes ? utf8[i] : '?';
      ++i;
      continue;
    }
    const unsigned nCode = GbkCodeOf(cp);
    if (nCode == 0 && cp != 0) {
      out += '?';
      // Takes the character's UTF-8 bytes, once per occurrence, so a repeated character is listed
      // repeatedly.
      if (pMissing != nullptr) pMissing->emplace_back(utf8.substr(i, n));
    } else if (nCode < 0x100) {
      out += static_cast<char>(nCode);
    } else {
      out += static_cast<char>(nCode >> 8);
      out += static_cast<char>(nCode & 0xFF);
    }
    i += n;
  }
  return out;
}
