#include "host/lyric_song.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "host/text_encoding.h"

namespace host {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trim(const std::string& s) {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  // U+3000, the ideographic space, trims too.
  while (e - b >= 3 && s.compare(b, 3, "\xE3\x80\x80") == 0) b += 3;
  while (e - b >= 3 && s.compare(e - 3, 3, "\xE3\x80\x80") == 0) e -= 3;
  return s.substr(b, e - b);
}

bool AllDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Brackets inside a text would end Reelwright's stamps early; the full-width
// forms look the same on screen.
std::string ReplaceBrackets(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '[') {
      out += "\xEF\xBC\xBB";
    } else if (c == ']') {
      out += "\xEF\xBC\xBD";
    } else {
      out += c;
    }
  }
  return out;
}

int ParseOffset(const std::string& value) {
  const std::string v = Trim(value);
  char* pEnd = nullptr;
  const long n = std::strtol(v.c_str(), &pEnd, 10);
  if (pEnd == v.c_str()) return 0;
  return static_cast<int>(std::clamp(n, -86400000L, 86400000L));
}

}  // namespace

bool ParseStamp(const std::string& text, int& nMs) {
  std::string whole = text;
  int nFraction = 0;
  const size_t nDot = whole.find('.');
  if (nDot != std::string::npos) {
    std::string frac = whole.substr(nDot + 1);
    whole.resize(nDot);
    if (!AllDigits(frac)) return false;
    frac = (frac + "00").substr(0, 3);
    nFraction = std::atoi(frac.c_str());
  }
  std::vector<std::string> fields;
  size_t nStart = 0;
  while (true) {
    const size_t nColon = whole.find(':', nStart);
    fields.push_back(whole.substr(nStart, nColon - nStart));
    if (nColon == std::string::npos) break;
    nStart = nColon + 1;
  }
  if (fields.size() > 3) return false;
  long long nTotal = 0;
  for (const std::string& f : fields) {
    if (!AllDigits(f) || f.size() > 6) return false;
    nTotal = nTotal * 60 + std::atoll(f.c_str());
  }
  if (fields.size() == 1) return false;  // "[12]" is nothing a player times
  nTotal = nTotal * 1000 + nFraction;
  if (nTotal > 24LL * 3600 * 1000) return false;
  nMs = static_cast<int>(nTotal);
  return true;
}

std::string FormatStamp(int nMs) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "[%02d:%02d.%03d]", nMs / 60000, nMs / 1000 % 60, nMs % 1000);
  return buffer;
}

LyricSong ParseUserLyrics(const std::string& utf8) {
  LyricSong song;
  std::vector<std::vector<int>> rawStamps;
  size_t nPos = 0;
  while (nPos <= utf8.size()) {
    size_t nEnd = utf8.find('\n', nPos);
    if (nEnd == std::string::npos) nEnd = utf8.size();
    std::string line = utf8.substr(nPos, nEnd - nPos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const bool bLast = nEnd == utf8.size();
    nPos = nEnd + 1;
    if (bLast && line.empty()) break;

    LyricLine out;
    std::vector<int> stamps;
    std::string rest = Trim(line);
    while (!rest.empty() && rest[0] == '[') {
      const size_t nClose = rest.find(']');
      if (nClose == std::string::npos) break;
      int nMs = 0;
      if (!ParseStamp(Trim(rest.substr(1, nClose - 1)), nMs)) break;
      stamps.push_back(nMs);
      rest = rest.substr(nClose + 1);
    }
    if (!stamps.empty()) {
      out.kind = LyricLine::Kind::kTimed;
      out.text = ReplaceBrackets(Trim(rest));
    } else if (rest.size() >= 2 && rest[0] == '[' && rest.back() == ']' && rest.find(':') != std::string::npos) {
      const size_t nColon = rest.find(':');
      std::string key = Trim(rest.substr(1, nColon - 1));
      std::transform(key.begin(), key.end(), key.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
      if (key == "offset") {
        song.nOffsetMs = ParseOffset(rest.substr(nColon + 1, rest.size() - nColon - 2));
      } else {
        out.kind = LyricLine::Kind::kTag;
        out.text = rest;
      }
    }
    rawStamps.push_back(std::move(stamps));
    song.lines.push_back(std::move(out));
  }
  // Players apply the offset to the whole file.
  for (size_t i = 0; i < song.lines.size(); ++i) {
    for (int nMs : rawStamps[i]) song.lines[i].stampsMs.push_back(std::max(0, nMs - song.nOffsetMs));
  }
  return song;
}

int CountWipeCharacters(const std::string& utf8Text) {
  int n = 0;
  for (size_t i = 0; i < utf8Text.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8Text[i]);
    size_t nLen = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
    nLen = std::min(nLen, utf8Text.size() - i);
    const bool bBlank = (nLen == 1 && IsBlank(utf8Text[i])) || utf8Text.compare(i, nLen, "\xE3\x80\x80") == 0;
    if (!bBlank) ++n;
    i += nLen;
  }
  return n;
}

std::string FormatLyricFile(const LyricSong& song, std::vector<std::string>* pWarnings) {
  std::string out;
  for (size_t i = 0; i < song.lines.size(); ++i) {
    const LyricLine& line = song.lines[i];
    std::string text;
    if (line.kind == LyricLine::Kind::kTimed) {
      for (int nMs : line.stampsMs) text += FormatStamp(nMs);
      text += line.text.empty() ? std::string(" ") : line.text;
    } else if (line.kind == LyricLine::Kind::kTag) {
      text = line.text;
    }
    std::vector<std::string> missing;
    out += Utf8ToGbk(text, &missing);
    out += "\r\n";
    if (pWarnings != nullptr) {
      for (const std::string& ch : missing)
        pWarnings->push_back("line " + std::to_string(i + 1) + ": \"" + ch + "\" has no GBK form; written as \"?\"");
    }
  }
  return out;
}

}  // namespace host
