/*
 * Turns the text of an LRC file into lines with times in milliseconds and writes such times back
 * as stamps. ParseUserLyrics works in two passes: the first sorts the lines and keeps their stamps
 * as written, the second applies the offset, because the tag may stand below lines that it shifts.
 * Positions of word stamps are counted in wipe characters, by the same blank test and character
 * step that CountWipeCharacters uses, so the two counts agree. The functions share no state.
 */
#include "host/lyric_song.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "host/text_encoding.h"

namespace host {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trim(const std::string& s) {
  // b never passes e, so e - b cannot wrap and a text of blanks ends as an empty string.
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
  // all_of holds for an empty string too, so that case is refused separately.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Brackets inside a text would end Reelwright's stamps early; the full-width
// forms look the same on screen.
std::string ReplaceBrackets(const std::string& s) {
  std::string out;
  // Going byte by byte is enough: in UTF-8 the bytes of a longer character are 0x80 or above and
  // cannot equal a bracket.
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

// Reads a leading number with its sign and ignores what follows, so "+500ms" gives 500; without a
// number the offset is 0. The clamp to one day either way keeps a stamp minus the offset within an
// int.
int ParseOffset(const std::string& value) {
  const std::string v = Trim(value);
  char* pEnd = nullptr;
  const long n = std::strtol(v.c_str(), &pEnd, 10);
  if (pEnd == v.c_str()) return 0;
  return static_cast<int>(std::clamp(n, -86400000L, 86400000L));
}

}  // namespace

// "01:02.50" splits into the fraction 500 and the fields 1 and 2: (1 * 60 + 2) * 1000 + 500 =
// 62500. nMs is written on success only.
bool ParseStamp(const std::string& text, int& nMs) {
  std::string whole = text;
  int nFraction = 0;
  const size_t nDot = whole.find('.');
  if (nDot != std::string::npos) {
    std::string frac = whole.substr(nDot + 1);
    whole.resize(nDot);
    if (!AllDigits(frac)) return false;
    // Padded to three digits, "5" becomes 500 and "05" becomes 050; digits after the third are
    // dropped, not rounded.
    frac = (frac + "00").substr(0, 3);
    nFraction = std::atoi(frac.c_str());
  }
  std::vector<std::string> fields;
  size_t nStart = 0;
  while (true) {
    const size_t nColon = whole.find(':', nStart);
    // For the last field nColon is npos, and the huge length makes substr take the rest.
    fields.push_back(whole.substr(nStart, nColon - nStart));
    if (nColon == std::string::npos) break;
    nStart = nColon + 1;
  }
  if (fields.size() > 3) return false;
  long long nTotal = 0;
  for (const std::string& f : fields) {
    // Empty fields fail here, as in "1::2"; six digits a field keep the total far inside a long
    // long.
    if (!AllDigits(f) || f.size() > 6) return false;
    nTotal = nTotal * 60 + std::atoll(f.c_str());
  }
  if (fields.size() == 1) return false;  // "[12]" is nothing a player times
  nTotal = nTotal * 1000 + nFraction;
  if (nTotal > 24LL * 3600 * 1000) return false;
  nMs = static_cast<int>(nTotal);
  return true;
}

// Expects 0 or more, as ParseUserLyrics delivers: 3725040 gives "[62:05.040]".
std::string FormatStamp(int nMs) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "[%02d:%02d.%03d]", nMs / 60000, nMs / 1000 % 60, nMs % 1000);
  return buffer;
}

// A byte that starts no valid character counts as 1, so the loops over a text move on whatever it
// holds.
size_t Utf8Length(unsigned char c) {
  return c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
}

bool IsBlankCharacter(const std::string& text, size_t i, size_t nLen) {
  return (nLen == 1 && IsBlank(text[i])) || text.compare(i, nLen, "\xE3\x80\x80") == 0;
}

namespace {

// The text after a line's stamps: word stamps taken out (a "<...>" that is
// no stamp stays text), with the wipe characters before each.
std::string TakeWordStamps(const std::string& text, std::vector<std::pair<int, int>>& words) {
  std::string out;
  out.reserve(text.size());
  // "<00:12.00>moon <00:12.80>light" gives "moon light" with the pairs (0, 12000) and (4, 12800):
  // the blank is copied but not counted.
  int nWipe = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      // Stamps are short: a far '>' is no stamp's end, and is not looked
      // for (a line of many '<' would cost its length for each).
      const size_t nNear = std::string_view(text).substr(i + 1, 16).find('>');
      const size_t nClose = nNear == std::string_view::npos ? std::string::npos : i + 1 + nNear;
      int nMs = 0;
      if (nClose != std::string::npos && ParseStamp(Trim(text.substr(i + 1, nClose - i - 1)), nMs)) {
        words.emplace_back(nWipe, nMs);
        i = nClose + 1;
        continue;
      }
    }
    // A character cut off at the end of the text must not reach past it.
    const size_t nLen = std::min(Utf8Length(static_cast<unsigned char>(text[i])), text.size() - i);
    if (!IsBlankCharacter(text, i, nLen)) ++nWipe;
    out.append(text, i, nLen);
    i += nLen;
  }
  return out;
}

}  // namespace

LyricSong ParseUserLyrics(const std::string& utf8, const std::function<bool()>& stopEarly) {
  LyricSong song;
  std::vector<std::vector<int>> rawStamps;
  std::vector<std::vector<std::pair<int, int>>> rawWords;
  size_t nPos = 0;
  // The "<=" allows one more pass after a final line end; that pass finds an empty last line and
  // breaks, so "a\n" is one line.
  while (nPos <= utf8.size()) {
    size_t nEnd = utf8.find('\n', nPos);
    if (nEnd == std::string::npos) nEnd = utf8.size();
    std::string line = utf8.substr(nPos, nEnd - nPos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const bool bLast = nEnd == utf8.size();
    nPos = nEnd + 1;
    if (bLast && line.empty()) break;
    // Leaving here still runs the offset pass below on the lines read so far.
    if (stopEarly && song.lines.size() % 4096 == 4095 && stopEarly()) break;

    LyricLine out;
    std::vector<int> stamps;
    std::vector<std::pair<int, int>> words;
    const std::string trimmed = Trim(line);
    size_t nRest = 0;  // where the text after the stamps begins
    // A line may carry several stamps, as in "[00:10.00][00:50.00]text". The first bracket that is
    // no stamp ends the loop and stays in the text.
    while (nRest < trimmed.size() && trimmed[nRest] == '[') {
      const size_t nClose = trimmed.find(']', nRest);
      if (nClose == std::string::npos) break;
      int nMs = 0;
      if (!ParseStamp(Trim(trimmed.substr(nRest + 1, nClose - nRest - 1)), nMs)) break;
      stamps.push_back(nMs);
      nRest = nClose + 1;
    }
    const std::string rest = trimmed.substr(nRest);
    if (!stamps.empty()) {
      out.kind = LyricLine::Kind::kTimed;
      // Trimming after the word stamps are counted leaves their positions right, since blanks are
      // not in the count.
      out.text = ReplaceBrackets(Trim(TakeWordStamps(rest, words)));
    } else if (rest.size() >= 2 && rest[0] == '[' && rest.back() == ']' && rest.find(':') != std::string::npos) {
      const size_t nColon = rest.find(':');
      std::string key = Trim(rest.substr(1, nColon - 1));
      std::transform(key.begin(), key.end(), key.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
      if (key == "offset") {
        // Takes the value without the closing bracket. The line itself stays in the list as kOther
        // with no text, and a later offset tag replaces an earlier one.
        song.nOffsetMs = ParseOffset(rest.substr(nColon + 1, rest.size() - nColon - 2));
      } else {
        out.kind = LyricLine::Kind::kTag;
        out.text = rest;
      }
    }
    // The three lists grow together, so one index finds a line and its raw stamps below.
    rawStamps.push_back(std::move(stamps));
    rawWords.push_back(std::move(words));
    song.lines.push_back(std::move(out));
  }
  // Players apply the offset to the whole file; word stamps keep their
  // distance from the line's first stamp.
  for (size_t i = 0; i < song.lines.size(); ++i) {
    LyricLine& line = song.lines[i];
    for (int nMs : rawStamps[i]) line.stampsMs.push_back(std::max(0, nMs - song.nOffsetMs));
    if (rawStamps[i].empty()) continue;
    // The earliest stamp counts as the first, wherever it stands. Both times are taken before the
    // offset, which therefore cancels out: 12800 after 12000 is a delay of 800.
    const int nFirst = *std::min_element(rawStamps[i].begin(), rawStamps[i].end());
    for (const auto& [nPosition, nMs] : rawWords[i]) line.words.push_back({nPosition, std::max(0, nMs - nFirst)});
  }
  return song;
}

int CountWipeCharacters(const std::string& utf8Text) {
  int n = 0;
  for (size_t i = 0; i < utf8Text.size();) {
    const size_t nLen = std::min(Utf8Length(static_cast<unsigned char>(utf8Text[i])), utf8Text.size() - i);
    if (!IsBlankCharacter(utf8Text, i, nLen)) ++n;
    i += nLen;
  }
  return n;
}

}  // namespace host
