/*
 * Splits GBK bytes into characters with their code points. DecodeGbk scans left to right, taking a
 * valid lead and trail byte together and any other byte alone, and looks pairs up in a table that
 * iconv fills on first need.
 */
#include "platform/gdi/gbk_text.h"

#include <iconv.h>

#include <array>
#include <memory>
#include <mutex>

namespace gdi {

namespace {

// Code points of all double-byte GBK codes, indexed by (lead << 8) | trail;
// 0 where GBK assigns nothing.
using Table = std::array<std::uint32_t, 65536>;

std::unique_ptr<Table> BuildTable() {
  auto pTable = std::make_unique<Table>();
  pTable->fill(0);
  iconv_t cd = iconv_open("UCS-4LE", "GBK");
  // Without a converter the table stays zero: pairs still take two bytes but decode to 0.
  if (cd == reinterpret_cast<iconv_t>(-1)) return pTable;
  for (unsigned nLead = 0x81; nLead <= 0xFE; ++nLead) {
    for (unsigned nTrail = 0x40; nTrail <= 0xFE; ++nTrail) {
      if (nTrail == 0x7F) continue;
      char in[2] = {static_cast<char>(nLead), static_cast<char>(nTrail)};
      unsigned char out[8] = {};
      char* pIn = in;
      size_t nIn = 2;
      char* pOut = reinterpret_cast<char*>(out);
      size_t nOut = sizeof(out);
      // Resets the converter so that a rejected pair cannot affect the next.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      // Four of eight bytes left means exactly one code point came out; otherwise the entry stays
      // 0.
      if (iconv(cd, &pIn, &nIn, &pOut, &nOut) == static_cast<size_t>(-1) || nOut != 4) continue;
      (*pTable)[(nLead << 8) | nTrail] = static_cast<std::uint32_t>(out[0]) | (static_cast<std::uint32_t>(out[1]) << 8) |
                                        (static_cast<std::uint32_t>(out[2]) << 16) |
                                        (static_cast<std::uint32_t>(out[3]) << 24);
    }
  }
  iconv_close(cd);
  return pTable;
}

const Table& GbkTable() {
  static std::once_flag s_once;
  static Table* s_pTable = nullptr;
  // Released and never freed, so references stay valid until exit.
  std::call_once(s_once, [] { s_pTable = BuildTable().release(); });
  return *s_pTable;
}

}  // namespace

void DecodeGbk(const char* pText, int nCount, std::vector<GbkChar>& out) {
  out.clear();
  if (pText == nullptr || nCount <= 0) return;
  const auto* p = reinterpret_cast<const std::uint8_t*>(pText);
  const Table* pTable = nullptr;
  for (int i = 0; i < nCount;) {
    const std::uint8_t b = p[i];
    // 0x81 0x30 is no pair: it gives code point 0, then '0'.
    if (IsGbkLeadByte(b) && i + 1 < nCount && IsGbkTrailByte(p[i + 1])) {
      if (pTable == nullptr) pTable = &GbkTable();
      out.push_back(GbkChar{(*pTable)[(static_cast<unsigned>(b) << 8) | p[i + 1]], 2});
      i += 2;
    } else {
      // ASCII as is; 0x80 is the euro sign of the Chinese code page.
      out.push_back(GbkChar{b < 0x80 ? b : (b == 0x80 ? 0x20ACu : 0u), 1});
      ++i;
    }
  }
}

}  // namespace gdi
