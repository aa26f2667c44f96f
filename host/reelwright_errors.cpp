#include "host/reelwright_errors.h"

namespace host {

namespace {

// A line longer than this is passed on in pieces, so that the host's memory
// stays bounded whatever Reelwright writes.
constexpr size_t kLongestLine = 64 * 1024;
constexpr size_t kLongestReason = 240;

std::string Cut(std::string_view s) {
  if (s.size() <= kLongestReason) return std::string(s);
  size_t nCut = kLongestReason;
  while (nCut > 0 && (static_cast<unsigned char>(s[nCut]) & 0xC0) == 0x80) --nCut;
  return std::string(s.substr(0, nCut)) + "\xE2\x80\xA6";
}

}  // namespace

void ReelwrightErrors::Feed(std::string_view bytes) {
  while (!bytes.empty()) {
    const size_t nEnd = bytes.find('\n');
    if (nEnd == std::string_view::npos) {
      m_strPartial.append(bytes);
      if (m_strPartial.size() >= kLongestLine) {
        std::fwrite(m_strPartial.data(), 1, m_strPartial.size(), m_pPass);
        std::fflush(m_pPass);
        m_strPartial.clear();
      }
      return;
    }
    m_strPartial.append(bytes.substr(0, nEnd));
    Line(m_strPartial);
    m_strPartial.clear();
    bytes.remove_prefix(nEnd + 1);
  }
}

void ReelwrightErrors::End() {
  if (m_strPartial.empty()) return;
  Line(m_strPartial);
  m_strPartial.clear();
}

void ReelwrightErrors::Line(std::string_view line) {
  std::string_view text = line;
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  if (text.substr(0, sizeof kReelwrightFailurePrefix - 1) == kReelwrightFailurePrefix) {
    m_strFailure = Cut(text.substr(sizeof kReelwrightFailurePrefix - 1));
    return;
  }
  std::fwrite(line.data(), 1, line.size(), m_pPass);
  std::fputc('\n', m_pPass);
  std::fflush(m_pPass);
}

}  // namespace host
