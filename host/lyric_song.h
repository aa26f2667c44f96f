// A user's LRC file as a player shows it, and the lyric file Reelwright gets
// from it.
//
// Players read "[01:02.50]" as 62.5 s (the fraction by its digits) and take
// "[offset:+N]" to show every line N ms sooner, wherever the tag stands.
// Reelwright's reader would apply an offset the other way and only to later
// lines, so the host applies the offset to the stamps itself and writes the
// lyric file without the tag, every stamp with three fraction digits: the
// video then shows each line when the user's player does.
//
// Word stamps of the enhanced form ("[00:12.00]<00:12.00>moon <00:12.80>light")
// say when the highlight reaches the character they stand before; they are
// song times like the line's stamp, and a line shown again at another stamp
// keeps their distances from its first stamp.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace host {

struct WordStamp {
  int nPosition = 0;  // the wipe characters before it
  int nDelayMs = 0;   // after the line's first stamp, never below 0
};

struct LyricLine {
  enum class Kind { kOther, kTag, kTimed };
  Kind kind = Kind::kOther;
  std::vector<int> stampsMs;    // kTimed: times with the offset applied, never below 0
  std::string text;             // kTimed: the text shown (UTF-8, trimmed, word stamps removed); kTag: the whole line
  std::vector<WordStamp> words;  // kTimed: in the order they stand
};

struct LyricSong {
  std::vector<LyricLine> lines;  // one per line of the user's file
  int nOffsetMs = 0;             // the user's offset tag (positive = sooner)
};

// Reads the user's text (UTF-8, one LRC line per line; CR LF or LF), in
// time linear in its length. stopEarly (when given) is asked every few
// thousand lines whether to stop: the song read so far is returned then.
LyricSong ParseUserLyrics(const std::string& utf8, const std::function<bool()>& stopEarly = {});

// A stamp's text ("01:02.50", "1:00:00.5", "75") in milliseconds, the
// fraction counted by its digits; false when it is not a stamp.
bool ParseStamp(const std::string& text, int& nMs);
// "[mm:ss.mmm]" (minutes may pass 59).
std::string FormatStamp(int nMs);

// The characters of a timed line that the karaoke wipe moves over: every
// character but blanks.
int CountWipeCharacters(const std::string& utf8Text);

// The length in bytes of the UTF-8 character that starts with byte c.
size_t Utf8Length(unsigned char c);
// Whether the UTF-8 character at text[i] (nLen bytes) is a blank.
bool IsBlankCharacter(const std::string& text, size_t i, size_t nLen);

}  // namespace host
